/*
 * Checks how audio sources keep their playing state as the runtime is ticked at 60 frames per
 * second, first with no backend and then with one that records its calls. The fixture registers
 * two clips of known length and creates one source, and the tests play it and tick past or short
 * of the clip's end. The backend is global state that a test may set and the teardown clears, so
 * the next test starts silent. The last tests cover the master volume and the current listener,
 * which are reached through static calls.
 */
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::AudioClip;
using engine::AudioSource;

// Records what the sources hand their backend.
class RecordingBackend final : public engine::AudioBackend {
public:
    std::vector<std::string> calls;
    // Starts outside the 0 to 1 range, so a volume that was not passed on cannot match an expected
    // one.
    float master = -1.0f;
    void Play(const AudioSource& s) override { calls.push_back("play " + s.clip); }
    void Stop(const AudioSource& s) override { calls.push_back("stop " + s.clip); }
    void PlayOneShot(const AudioSource&, const AudioClip& clip, float volume) override {
        // The volume is logged in whole tenths, cut off and not rounded: 0.5 is written as 5.
        calls.push_back("shot " + clip.name + " " + std::to_string(static_cast<int>(volume * 10)));
    }
    void SetMasterVolume(float v) override { master = v; }
};

class AudioTest : public ::testing::Test {
protected:
    // The lengths matter to the tests below, whose check times lie just before or after 0.5 s and
    // 2 s.
    void SetUp() override {
        engine::RegisterAudioTypes();
        AudioClip::Register("beep", 0.5f);
        AudioClip::Register("long", 2.0f);
        source = engine::GameObject::Create("Speaker")->AddComponent<AudioSource>();
    }
    void TearDown() override { engine::SetAudioBackend(nullptr); }
    void Seconds(double s) {
        // Adding 0.5 rounds to the nearest whole frame: 0.4 s gives 24.5, cut to 24 ticks, and 0 s
        // gives none.
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) {
            runtime.Tick(1.0 / 60);
        }
    }
    engine::Runtime runtime;
    AudioSource* source = nullptr;
};

// With no backend to report the end of a clip, the state has to follow from length divided by
// pitch. "long" at pitch 2 lasts 1 s and is over at 1.1 s; "beep" at pitch 0.5 also lasts 1 s and
// still plays at 0.9 s.
TEST_F(AudioTest, SilentBackendKeepsPlayingStateForTheClipLength) {
    struct Case {
        const char* name;
        const char* clip;
        float pitch;
        bool loop;
        // Seconds ticked after Play; 0 looks at the state right after the call.
        double checkAt;
        bool playing;
    } cases[] = {
        {"within the clip", "beep", 1.0f, false, 0.4, true},
        {"after the clip", "beep", 1.0f, false, 0.6, false},
        {"double pitch halves the length", "long", 2.0f, false, 1.1, false},
        {"half pitch doubles it", "beep", 0.5f, false, 0.9, true},
        {"a loop goes on", "beep", 1.0f, true, 3.0, true},
        {"unknown clip never plays", "no_such_clip", 1.0f, false, 0.0, false},
        {"no clip never plays", "", 1.0f, false, 0.0, false},
    };
    for (const Case& c : cases) {
        // The rows share one source, and the looping row is still playing when the next one
        // begins, so it is stopped first.
        source->Stop();
        source->SetClip(c.clip);
        source->pitch = c.pitch;
        source->loop = c.loop;
        source->Play();
        Seconds(c.checkAt);
        EXPECT_EQ(source->IsPlaying(), c.playing) << c.name;
    }
}

TEST_F(AudioTest, PlayStopAndOneShotReachTheBackendAndKeepState) {
    RecordingBackend backend;
    engine::SetAudioBackend(&backend);
    source->SetClip("long");
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    source->Stop(); // already stopped: the backend hears nothing
    source->PlayOneShot("beep", 0.5f);
    EXPECT_TRUE(source->IsPlaying()); // the one-shot counts as playing
    EXPECT_EQ(source->OneShotCount(), 1);
    EXPECT_EQ(source->LastOneShot(), "beep");
    // An unknown clip is refused: the count stays at 1 and the backend gets no second shot.
    source->PlayOneShot("no_such_clip");
    EXPECT_EQ(source->OneShotCount(), 1);
    // 0.6 s outlasts the 0.5 s one-shot, which ends by itself without a stop call to the backend.
    Seconds(0.6);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"play long", "stop long", "shot beep 5"}));

    source->SetClip("long");
    source->Play();
    source->GetGameObject()->SetActive(false); // disabling stops the source
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(backend.calls.back(), "stop long");
}

// At a scale of 0.1 the 36 ticks add up to about 0.06 s of game time, so the 0.5 s clip can only
// have ended if its length is measured in unscaled time.
TEST_F(AudioTest, PlayingTimeRunsWhileGameTimeIsSlowed) {
    runtime.Tick(1.0 / 60);
    engine::Time::SetTimeScale(0.1f);
    source->SetClip("beep");
    source->Play();
    Seconds(0.6);
    EXPECT_FALSE(source->IsPlaying());
    // The scale is static and would otherwise slow the tests that follow.
    engine::Time::SetTimeScale(1.0f);
}

// The clip is updated in place, so a pointer taken earlier still refers to it. After 1 s the old
// length of 0.5 s would have ended the sound, while the new 3 s has not.
TEST_F(AudioTest, ReRegisteringAClipKeepsPlayingSourcesValid) {
    source->SetClip("beep");
    source->Play();
    const AudioClip* before = source->GetClip();
    const AudioClip* after = AudioClip::Register("beep", 3.0f);
    EXPECT_EQ(before, after);
    Seconds(1.0);
    EXPECT_TRUE(source->IsPlaying()); // the new length is in force
    ASSERT_NE(source->GetClip(), nullptr);
    EXPECT_EQ(source->GetClip()->length, 3.0f);
}

TEST_F(AudioTest, MasterVolumeIsClampedAndPassedOn) {
    RecordingBackend backend;
    engine::SetAudioBackend(&backend);
    struct Case {
        float set;
        float expected;
    } cases[] = {{0.25f, 0.25f}, {1.5f, 1.0f}, {-0.5f, 0.0f}, {1.0f, 1.0f}};
    for (const Case& c : cases) {
        engine::AudioListener::SetVolume(c.set);
        EXPECT_EQ(engine::AudioListener::GetVolume(), c.expected) << c.set;
        EXPECT_EQ(backend.master, c.expected) << c.set;
    }
}

TEST_F(AudioTest, TheEnabledListenerIsCurrent) {
    auto* ears = engine::GameObject::Create("Camera")->AddComponent<engine::AudioListener>();
    EXPECT_EQ(engine::AudioListener::Current(), ears);
    ears->SetEnabled(false);
    EXPECT_EQ(engine::AudioListener::Current(), nullptr);
}

} // namespace
