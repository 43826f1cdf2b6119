/*
 * Loads a footstep component from scene JSON and checks both halves of its work: finding the index
 * of the surface type that lists a texture, and playing the sound of the type at an index. One
 * table drives both, so the index expected from the lookup is also the one played, and the audio
 * source's one-shot counter shows whether a sound went out.
 */
#include "LoadObject.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "framework/FootstepSystem.h"

#include <gtest/gtest.h>

namespace {

TEST(Footsteps, SurfaceTypesLoadAndPlayTheirSoundByType) {
    engine::Runtime runtime;
    engine::AudioClip::Register("step_concrete", 0.2f);
    engine::AudioClip::Register("step_metal", 0.2f);
    engine::RegisterComponent<framework::FootstepSystem>();
    engine::GameObject* object =
        framework_test::LoadObject(runtime, R"({"name": "Player", "components": [
        {"type": "FootstepSystem", "Volume": 0.5, "SurfaceTypes": [
        {"SurfaceName": "Concrete", "Textures": ["concrete", "asphalt"], "Sound": "step_concrete"},
        {"SurfaceName": "Metal", "Textures": ["metal"], "Sound": "step_metal"},
        {"SurfaceName": "Quiet", "Textures": ["grass"]}]}]})");
    ASSERT_NE(object, nullptr);
    auto* steps = object->GetComponent<framework::FootstepSystem>();
    ASSERT_NE(steps, nullptr);
    ASSERT_EQ(steps->SurfaceTypes.size(), 3u);
    EXPECT_EQ(steps->SurfaceTypes[0].Textures.size(), 2u);

    struct Case {
        const char* texture;
        int surface;
        const char* sound; // "" plays nothing
    } cases[] = {
        {"asphalt", 0, "step_concrete"},
        {"metal", 1, "step_metal"},
        {"grass", 2, ""},
        {"lava", -1, ""},
    };
    // The JSON lists no AudioSource, yet the object must have one after loading.
    auto* audio = steps->GetComponent<engine::AudioSource>();
    ASSERT_NE(audio, nullptr);
    for (const Case& c : cases) {
        EXPECT_EQ(steps->SurfaceOfTexture(c.texture), c.surface) << c.texture;
        // The counter runs on across cases, so each is judged by its difference: asphalt adds 1,
        // grass, whose type has no sound, adds 0.
        const int before = audio->OneShotCount();
        steps->PlaySound(c.surface);
        EXPECT_EQ(audio->OneShotCount() - before, c.sound[0] != '\0' ? 1 : 0) << c.texture;
        if (c.sound[0] != '\0') {
            EXPECT_EQ(audio->LastOneShot(), c.sound) << c.texture;
        }
    }
    // 3 is one past the last of three types; -2 lies below the -1 that means no match.
    const int before = audio->OneShotCount();
    steps->PlaySound(3);
    steps->PlaySound(-2);
    EXPECT_EQ(audio->OneShotCount(), before);
}

} // namespace
