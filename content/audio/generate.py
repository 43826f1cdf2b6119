#!/usr/bin/env python3
"""Makes the game's sound effects (16-bit mono PCM, 22050 Hz) from noise,
tones and envelopes. Run at authoring time; the WAV files are committed.
Deterministic: the same script writes the same bytes."""
import math
import os
import random
import struct
import wave

RATE = 22050
HERE = os.path.dirname(os.path.abspath(__file__))


def lowpass(samples, cutoff):
    # One-pole filter: cheap and enough for thuds and whooshes.
    a = math.exp(-2 * math.pi * cutoff / RATE)
    out, y = [], 0.0
    for x in samples:
        y = (1 - a) * x + a * y
        out.append(y)
    return out


def envelope(n, attack, decay_power=1.0):
    att = max(1, int(attack * RATE))
    return [min(1.0, i / att) * (1 - i / n) ** decay_power for i in range(n)]


def noise(n, rng):
    return [rng.uniform(-1, 1) for _ in range(n)]


def chirp(n, f0, f1):
    phase, out = 0.0, []
    for i in range(n):
        f = f0 + (f1 - f0) * i / n
        phase += 2 * math.pi * f / RATE
        out.append(math.sin(phase))
    return out


def mix(*parts):
    n = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(n)]


def scale(samples, gain):
    return [s * gain for s in samples]


def shaped(samples, env):
    return [s * e for s, e in zip(samples, env)]


def write(name, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    gain = 0.8 / peak
    with wave.open(os.path.join(HERE, name + ".wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(s * gain * 32767)) for s in samples))


def main():
    rng = random.Random(57)
    sec = lambda s: int(s * RATE)

    for i, cutoff in enumerate([900, 1200, 750], start=1):
        n = sec(0.12)
        thud = shaped(lowpass(noise(n, rng), cutoff), envelope(n, 0.004, 3))
        write(f"footstep_{i}", mix(thud, scale(shaped(chirp(n, 140, 70), envelope(n, 0.002, 4)), 0.6)))

    n = sec(0.25)
    write("jump", mix(shaped(lowpass(noise(n, rng), 2500), envelope(n, 0.01, 2)),
                      scale(shaped(chirp(n, 220, 520), envelope(n, 0.01, 2)), 0.5)))
    n = sec(0.3)
    write("land", mix(shaped(lowpass(noise(n, rng), 500), envelope(n, 0.003, 2.5)),
                      shaped(chirp(n, 110, 45), envelope(n, 0.002, 3))))
    n = sec(0.6)
    whoosh = lowpass(noise(n, rng), 1800)
    write("wallrun", shaped(whoosh, [math.sin(math.pi * i / n) ** 0.7 for i in range(n)]))
    n = sec(0.7)
    write("slide", shaped(lowpass(noise(n, rng), 3500),
                          [0.6 + 0.4 * math.sin(2 * math.pi * 23 * i / RATE) * (1 - i / n) for i in range(n)]))
    n = sec(0.35)
    write("dash", shaped(mix(lowpass(noise(n, rng), 4000), scale(chirp(n, 700, 180), 0.3)),
                         envelope(n, 0.03, 1.5)))
    n = sec(0.2)
    write("ledge_grab", mix(shaped(lowpass(noise(n, rng), 1500), envelope(n, 0.001, 5)),
                            scale(shaped(chirp(n, 300, 180), envelope(n, 0.001, 3)), 0.7)))
    n = sec(0.06)
    write("ui_click", shaped(chirp(n, 1800, 1200), envelope(n, 0.001, 3)))

    # The moves' voices, after the older clips so those keep their bytes.
    n = sec(0.22)
    write("jump_2", mix(shaped(lowpass(noise(n, rng), 2000), envelope(n, 0.01, 2)),
                        scale(shaped(chirp(n, 260, 600), envelope(n, 0.01, 2)), 0.5)))
    n = sec(0.3)
    write("double_jump", mix(shaped(lowpass(noise(n, rng), 5000), envelope(n, 0.02, 1.5)),
                             scale(shaped(chirp(n, 420, 900), envelope(n, 0.01, 2)), 0.45)))
    n = sec(0.28)
    write("wall_jump", mix(shaped(lowpass(noise(n, rng), 900), envelope(n, 0.002, 3)),
                           scale(shaped(chirp(n, 180, 420), envelope(n, 0.005, 2)), 0.6)))
    n = sec(0.3)
    write("dash_2", shaped(mix(lowpass(noise(n, rng), 4500), scale(chirp(n, 800, 220), 0.3)),
                           envelope(n, 0.025, 1.5)))
    n = sec(0.2)
    write("dash_stop", shaped(lowpass(noise(n, rng), 1200), envelope(n, 0.005, 2.5)))
    n = sec(0.25)
    write("slide_stop", mix(shaped(lowpass(noise(n, rng), 2500), envelope(n, 0.002, 2)),
                            scale(shaped(chirp(n, 160, 90), envelope(n, 0.002, 3)), 0.4)))
    n = sec(0.35)
    write("ledge_up", mix(shaped(lowpass(noise(n, rng), 1100), envelope(n, 0.05, 1.2)),
                          scale(shaped(chirp(n, 150, 260), envelope(n, 0.04, 1.5)), 0.5)))
    n = sec(0.15)
    write("ledge_release", shaped(lowpass(noise(n, rng), 2200), envelope(n, 0.003, 2)))
    n = sec(0.18)
    write("wallhang_grab", mix(shaped(lowpass(noise(n, rng), 700), envelope(n, 0.001, 4)),
                               scale(shaped(chirp(n, 240, 160), envelope(n, 0.001, 3)), 0.6)))
    n = sec(0.2)
    write("wallhang_drop", shaped(lowpass(noise(n, rng), 1600), envelope(n, 0.01, 2)))
    n = sec(0.25)
    write("wallrun_stop", shaped(lowpass(noise(n, rng), 1400),
                                 [(1 - i / n) ** 2 for i in range(n)]))

    # The soldier: lower grunts and the rattle of gear.
    def rattle(n, rate):
        return [math.sin(2 * math.pi * rate * i / RATE) ** 8 for i in range(n)]

    for name, f0, f1 in (("soldier_jump", 120, 260), ("soldier_jump2", 140, 300)):
        n = sec(0.3)
        write(name, mix(shaped(lowpass(noise(n, rng), 1200), envelope(n, 0.01, 2)),
                        scale(shaped(chirp(n, f0, f1), envelope(n, 0.01, 2)), 0.7),
                        scale(shaped(noise(n, rng), rattle(n, 31)), 0.15)))
    for name, cutoff in (("soldier_dash", 2500), ("soldier_dash2", 3000)):
        n = sec(0.4)
        write(name, shaped(mix(lowpass(noise(n, rng), cutoff), scale(chirp(n, 400, 90), 0.4),
                               scale(shaped(noise(n, rng), rattle(n, 23)), 0.2)),
                           envelope(n, 0.03, 1.5)))
    n = sec(0.3)
    write("soldier_slide", mix(shaped(lowpass(noise(n, rng), 1800), envelope(n, 0.002, 2)),
                               scale(shaped(noise(n, rng), rattle(n, 17)), 0.25)))
    n = sec(0.22)
    write("soldier_ledge", mix(shaped(lowpass(noise(n, rng), 900), envelope(n, 0.002, 3)),
                               scale(shaped(chirp(n, 110, 70), envelope(n, 0.002, 3)), 0.8)))

    # Sounds of the city that level volumes play once as the runner passes,
    # after the moves' clips so those keep their bytes.
    n = sec(1.6)
    gust = lowpass(lowpass(noise(n, rng), 700), 900)
    write("gust", shaped(gust, [math.sin(math.pi * i / n) ** 1.5 * (0.7 + 0.3 * math.sin(2 * math.pi * 1.7 * i / RATE))
                                for i in range(n)]))
    n = sec(1.1)
    flaps = [0.0] * n
    for k in range(14):
        start = int(k * 0.07 * RATE + rng.uniform(0, 0.03) * RATE)
        m = sec(0.05)
        flap = shaped(lowpass(noise(m, rng), 2600), envelope(m, 0.004, 2))
        for i, v in enumerate(flap):
            if start + i < n:
                flaps[start + i] += v * (1 - k / 16)
    write("pigeons", flaps)
    n = sec(0.9)
    tone = mix(chirp(n, 392, 392), scale(chirp(n, 494, 494), 0.8), scale(chirp(n, 784, 784), 0.2))
    write("horn", shaped(lowpass(tone, 1500), [min(1.0, i / (0.03 * RATE)) * (1.0 if i < n * 0.4 or i > n * 0.55 else 0.0)
                                              * (1 - i / n) ** 0.5 for i in range(n)]))


if __name__ == "__main__":
    main()
