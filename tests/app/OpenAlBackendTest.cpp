/*
 * Plays clips through the OpenAL backend on a loopback device, which renders into memory, so
 * loudness can be measured without sound hardware. The fixture connects the backend to the engine
 * and creates one object with a source and a listener. The tests start or stop the source, let the
 * backend update, then check the peak level and the number of active voices.
 */
#include "app/audio/OpenAlBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Renders 0.1 s of the loopback device and returns its loudest sample.
float Peak(app::OpenAlBackend& backend) {
    // Two channels of 2205 frames, which is 0.1 s at the 22050 Hz the fixture opens.
    std::vector<float> samples(2 * 2205);
    backend.Render(samples.data(), 2205);
    float peak = 0.0f;
    for (float s : samples) {
        peak = std::fmax(peak, std::fabs(s));
    }
    return peak;
}

class OpenAlBackendTest : public testing::Test {
protected:
    void SetUp() override {
        engine::RegisterSceneTypes();
        engine::RegisterAudioTypes();
        backend = app::OpenAlBackend::OpenLoopback(22050);
        if (backend == nullptr) {
            GTEST_SKIP() << "OpenAL Soft has no loopback device here";
        }
        engine::SetAudioBackend(backend.get());
        engine::GameObject* object = engine::GameObject::Create("Player");
        source = object->AddComponent<engine::AudioSource>();
        object->AddComponent<engine::AudioListener>();
    }
    // The engine has to drop its pointer before the fixture destroys the backend. The volume and
    // the clip cache are static state, so they are reset for the tests that follow.
    void TearDown() override {
        engine::SetAudioBackend(nullptr);
        engine::AudioListener::SetVolume(1.0f);
        engine::AudioClip::ClearCache();
    }

    // Declared before the backend, so it is destroyed after it.
    engine::Runtime runtime;
    std::unique_ptr<app::OpenAlBackend> backend;
    engine::AudioSource* source = nullptr;
};

TEST_F(OpenAlBackendTest, ShippedEffectsSoundAndTheMasterVolumeSilencesThem) {
    for (const char* name :
         {"jump", "land", "dash", "slide", "wallrun", "ledge_grab", "ui_click", "footstep_1"}) {
        source->PlayOneShot(std::string(name));
        backend->Update();
        EXPECT_GT(Peak(*backend), 0.05f) << name;
        // Let it finish before the next one.
        for (int i = 0; i < 12; ++i) {
            // Rendering is what moves the loopback device forward: twelve calls are 1.2 s, which
            // the effects have to fit into.
            Peak(*backend);
        }
    }
    engine::AudioListener::SetVolume(0.0f);
    source->PlayOneShot(std::string("jump"));
    EXPECT_EQ(Peak(*backend), 0.0f);
}

TEST_F(OpenAlBackendTest, PlayedClipStopsWithItsSourceAndBadClipsStayQuiet) {
    engine::LogCapture log;
    source->SetClip("wallrun");
    // A looping clip does not end by itself, so the voice can only disappear because of Stop.
    source->loop = true;
    source->Play();
    backend->Update();
    EXPECT_EQ(backend->ActiveVoices(), 1);
    EXPECT_GT(Peak(*backend), 0.05f);
    source->Stop();
    backend->Update();
    EXPECT_EQ(backend->ActiveVoices(), 0);
    EXPECT_EQ(Peak(*backend), 0.0f);

    // A clip known without samples and a missing file both play nothing.
    engine::AudioClip::Register("generated", 1.0f);
    source->PlayOneShot(std::string("generated"));
    source->PlayOneShot(std::string("no_such_clip"));
    backend->Update();
    EXPECT_EQ(backend->ActiveVoices(), 0);
    EXPECT_EQ(Peak(*backend), 0.0f);
}

} // namespace
