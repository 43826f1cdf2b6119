/*
 * Plays the engine's audio through OpenAL. Each AudioSource started with Play gets an AL source of
 * its own, while one-shots borrow a voice from a fixed pool; both draw on clip buffers that are
 * loaded on first use and kept until destruction. Update moves the listener and the playing
 * sources and drops finished ones, whereas a one-shot keeps the position it started with. The AL
 * calls act on the current context, so the open functions hand out a backend only after Init has
 * succeeded.
 */
#include "app/audio/OpenAlBackend.h"

#include "app/audio/AlsaQuiet.h"
#include "app/audio/WaveFile.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/scene/ContentPaths.h"
#include "engine/scene/Transform.h"

#include <AL/alext.h>

namespace app {

namespace {
// Looked up at run time by OpenLoopback and shared by all instances; null until then.
LPALCLOOPBACKOPENDEVICESOFT g_OpenLoopback = nullptr;
LPALCRENDERSAMPLESSOFT g_RenderSamples = nullptr;

// OpenAL is right-handed: z is mirrored so that left stays left.
void SetPosition(ALuint source, const engine::Vector3& p) {
    alSource3f(source, AL_POSITION, p.x, p.y, -p.z);
}
} // namespace

// Takes over the device and context: the destructor releases both, so callers must not close them
// afterwards.
OpenAlBackend::OpenAlBackend(ALCdevice* device, ALCcontext* context, bool loopback)
    : m_Device(device), m_Context(context), m_Loopback(loopback) {}

std::unique_ptr<OpenAlBackend> OpenAlBackend::OpenDevice() {
    QuietAlsaErrors();
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr) {
        // ALSA complains while the device is being opened, so by now its first message, if there
        // was one, can be given as the cause.
        if (FirstAlsaError().empty()) {
            engine::Debug::Log("no sound device: playing silently");
        } else {
            engine::Debug::LogFormat("no sound device ({}): playing silently", FirstAlsaError());
        }
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr) {
        // No backend owns the device yet, so it is closed by hand. Once the backend exists, a
        // failed Init is cleaned up by its destructor.
        alcCloseDevice(device);
        engine::Debug::Log("the sound device has no context: playing silently");
        return nullptr;
    }
    std::unique_ptr<OpenAlBackend> backend(new OpenAlBackend(device, context, false));
    if (!backend->Init()) {
        return nullptr;
    }
    return backend;
}

std::unique_ptr<OpenAlBackend> OpenAlBackend::OpenLoopback(int sampleRate) {
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_FALSE) {
        return nullptr;
    }
    g_OpenLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    g_RenderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (g_OpenLoopback == nullptr || g_RenderSamples == nullptr) {
        return nullptr;
    }
    ALCdevice* device = g_OpenLoopback(nullptr);
    if (device == nullptr) {
        return nullptr;
    }
    // Key and value pairs ended by a zero. Stereo float has to match the buffer that Render is
    // given.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 sampleRate,
                                 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (context == nullptr) {
        alcCloseDevice(device);
        return nullptr;
    }
    std::unique_ptr<OpenAlBackend> backend(new OpenAlBackend(device, context, true));
    if (!backend->Init()) {
        return nullptr;
    }
    return backend;
}

// The context must be current before any source is generated. The single error check at the end
// covers all the AL calls here, and voices that were never generated keep source 0, which the
// destructor skips.
bool OpenAlBackend::Init() {
    if (alcMakeContextCurrent(m_Context) == ALC_FALSE) {
        engine::Debug::Log("cannot use the sound device: playing silently");
        return false;
    }
    for (Voice& voice : m_OneShots) {
        alGenSources(1, &voice.source);
    }
    // SetMasterVolume only brings later changes, so the volume already in force is read here.
    alListenerf(AL_GAIN, engine::AudioListener::GetVolume());
    return alGetError() == AL_NO_ERROR;
}

// Sources go before buffers, because AL refuses to delete a buffer still attached to a source. The
// context is released before it is destroyed, and the device closes last because it cannot close
// while it has a context.
OpenAlBackend::~OpenAlBackend() {
    for (Voice& voice : m_Playing) {
        alDeleteSources(1, &voice.source);
    }
    for (Voice& voice : m_OneShots) {
        if (voice.source != 0) {
            alDeleteSources(1, &voice.source);
        }
    }
    for (const auto& [path, buffer] : m_Buffers) {
        if (buffer != 0) {
            alDeleteBuffers(1, &buffer);
        }
    }
    alcMakeContextCurrent(nullptr);
    if (m_Context != nullptr) {
        alcDestroyContext(m_Context);
    }
    if (m_Device != nullptr) {
        alcCloseDevice(m_Device);
    }
}

ALuint OpenAlBackend::BufferFor(const engine::AudioClip& clip) {
    if (clip.path.empty()) {
        return 0; // a clip made known without a file has no samples
    }
    if (auto it = m_Buffers.find(clip.path); it != m_Buffers.end()) {
        return it->second;
    }
    ALuint buffer = 0;
    std::string bytes;
    std::string error;
    WaveData wave;
    if (!engine::ReadTextFile(clip.path, bytes)) {
        engine::Debug::LogFormat("{}: cannot read the audio clip", clip.path);
    } else if (!ParseWave(bytes, wave, error)) {
        engine::Debug::LogFormat("{}: {}", clip.path, error);
    } else {
        alGenBuffers(1, &buffer);
        // The size is in bytes, so 200 samples are passed as 400. AL copies the data, so wave may
        // go out of scope.
        alBufferData(buffer, wave.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16,
                     wave.samples.data(),
                     static_cast<ALsizei>(wave.samples.size() * sizeof(int16_t)), wave.sampleRate);
    }
    // Failures are stored too, as 0, so an unreadable clip is read and logged once and not on
    // every play.
    m_Buffers.emplace(clip.path, buffer);
    return buffer;
}

void OpenAlBackend::Place(ALuint alSource, const engine::AudioSource& source) {
    SetPosition(alSource, source.GetTransform()->GetPosition());
    // AL rejects a negative pitch, so 0 or -1 becomes 0.01. Muting only zeroes the gain, so the
    // sound keeps advancing and resumes further on.
    alSourcef(alSource, AL_PITCH, source.pitch > 0.01f ? source.pitch : 0.01f);
    alSourcef(alSource, AL_GAIN, source.mute ? 0.0f : source.volume);
}

void OpenAlBackend::Play(const engine::AudioSource& source) {
    const engine::AudioClip* clip = source.GetClip();
    const ALuint buffer = clip != nullptr ? BufferFor(*clip) : 0;
    if (buffer == 0) {
        return;
    }
    // Keeps at most one entry per AudioSource in m_Playing, which lets Stop return at its first
    // match.
    Stop(source);
    Voice voice;
    // The handle needs a non-const pointer; the source is only read through it.
    voice.owner = const_cast<engine::AudioSource*>(&source);
    alGenSources(1, &voice.source);
    alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(voice.source, AL_LOOPING, source.loop ? AL_TRUE : AL_FALSE);
    Place(voice.source, source);
    alSourcePlay(voice.source);
    m_Playing.push_back(voice);
}

void OpenAlBackend::Stop(const engine::AudioSource& source) {
    for (size_t i = 0; i < m_Playing.size(); ++i) {
        if (m_Playing[i].owner.Get() == &source) {
            alDeleteSources(1, &m_Playing[i].source);
            // The last entry fills the gap, so order is not kept: removing A from A, B, C leaves
            // C, B.
            m_Playing[i] = m_Playing.back();
            m_Playing.pop_back();
            return;
        }
    }
}

ALuint OpenAlBackend::FreeVoice() {
    ALuint oldest = m_OneShots[0].source;
    for (Voice& voice : m_OneShots) {
        // Preset so that a voice whose query fails counts as free.
        ALint state = AL_STOPPED;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) {
            return voice.source;
        }
    }
    // Every voice is busy: the first one is cut for the new sound.
    return oldest;
}

void OpenAlBackend::PlayOneShot(const engine::AudioSource& source, const engine::AudioClip& clip,
                                float volumeScale) {
    const ALuint buffer = BufferFor(clip);
    if (buffer == 0) {
        return;
    }
    const ALuint voice = FreeVoice();
    // AL does not allow the buffer of a playing source to change, and FreeVoice may return one
    // that is still busy.
    alSourceStop(voice);
    alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(voice, AL_LOOPING, AL_FALSE);
    Place(voice, source);
    // Replaces the gain Place has just set, which lacks the scale: volume 0.5 with scale 0.5 gives
    // 0.25.
    alSourcef(voice, AL_GAIN, source.mute ? 0.0f : source.volume * volumeScale);
    // A reused voice keeps the pitch of its last clip unless set each time.
    alSourcef(voice, AL_PITCH, source.pitch > 0.01f ? source.pitch : 0.01f);
    alSourcePlay(voice);
}

void OpenAlBackend::SetMasterVolume(float volume) {
    alListenerf(AL_GAIN, volume);
}

void OpenAlBackend::SetListener(const engine::Transform* listener) {
    // Only remembered here; the AL listener moves at the next Update.
    m_Listener = const_cast<engine::Transform*>(listener);
    m_HasListener = listener != nullptr;
}

void OpenAlBackend::Update() {
    // With no listener, the AL listener stays where it was last put.
    if (const engine::Transform* listener = m_Listener.Get()) {
        const engine::Vector3 p = listener->GetPosition();
        const engine::Vector3 f = listener->Forward();
        const engine::Vector3 u = listener->Up();
        alListener3f(AL_POSITION, p.x, p.y, -p.z);
        // Forward, then up, mirrored in z like the positions: an engine forward of (0, 0, 1)
        // becomes (0, 0, -1).
        const ALfloat orientation[6] = {f.x, f.y, -f.z, u.x, u.y, -u.z};
        alListenerfv(AL_ORIENTATION, orientation);
    }
    for (size_t i = 0; i < m_Playing.size();) {
        Voice& voice = m_Playing[i];
        const engine::AudioSource* owner = voice.owner.Get();
        ALint state = AL_STOPPED;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        if (owner == nullptr || state != AL_PLAYING) {
            alDeleteSources(1, &voice.source);
            voice = m_Playing.back();
            m_Playing.pop_back();
            // The index stays put because the former last entry now sits in this slot and has yet
            // to be checked.
            continue;
        }
        // Repeated each frame so that changes to position, pitch, volume and mute reach a sound
        // already playing; the loop flag is read only in Play.
        Place(voice.source, *owner);
        ++i;
    }
}

// The buffer must hold two floats per frame, so 480 frames need 960. On a real device nothing is
// written.
void OpenAlBackend::Render(float* interleavedStereo, int frames) {
    if (m_Loopback && g_RenderSamples != nullptr) {
        g_RenderSamples(m_Device, interleavedStereo, frames);
    }
}

int OpenAlBackend::ActiveVoices() const {
    int count = 0;
    for (const Voice& voice : m_OneShots) {
        ALint state = AL_STOPPED;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        count += state == AL_PLAYING ? 1 : 0;
    }
    // Entries in m_Playing count without a state query, so a finished sound is included until
    // Update removes it.
    return count + static_cast<int>(m_Playing.size());
}

} // namespace app
