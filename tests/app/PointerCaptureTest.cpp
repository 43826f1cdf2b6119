#include "app/run/PointerCapture.h"

#include <gtest/gtest.h>

namespace {

using app::PointerCapture;

PointerCapture::FrameState Playing(bool playing) {
    PointerCapture::FrameState state;
    state.playing = playing;
    return state;
}

TEST(PointerCaptureTest, EscapeThenResumeTurnsTheViewAgainWithoutAClick) {
    PointerCapture pointer;
    EXPECT_TRUE(pointer.Update(Playing(true)));
    pointer.Release(); // Escape: the pause menu opens
    EXPECT_FALSE(pointer.Update(Playing(false)));
    EXPECT_FALSE(pointer.Update(Playing(false)));
    // Resume was a click the menu took: the game runs again and has the pointer.
    EXPECT_TRUE(pointer.Update(Playing(true)));
}

TEST(PointerCaptureTest, EscapeWhileTheGameRunsWaitsForAClickIntoTheGame) {
    PointerCapture pointer;
    EXPECT_TRUE(pointer.Update(Playing(true)));
    pointer.Release(); // a game that does not pause on Escape
    EXPECT_FALSE(pointer.Update(Playing(true)));
    EXPECT_FALSE(pointer.Update(Playing(true)));
    EXPECT_TRUE(pointer.ClickIntoGame()); // that click only takes the pointer back
    EXPECT_TRUE(pointer.Update(Playing(true)));
    EXPECT_FALSE(pointer.ClickIntoGame()); // later clicks reach the game
}

TEST(PointerCaptureTest, NeverCapturedWithoutFocusOnTouchOrWhileTyping) {
    struct Case {
        const char* name;
        PointerCapture::FrameState state;
    };
    const Case cases[] = {
        {"unfocused", {false, true, false, false}},
        {"touch emulation", {true, true, true, false}},
        {"text field", {true, true, false, true}},
        {"not playing", {true, false, false, false}},
    };
    for (const Case& c : cases) {
        PointerCapture pointer;
        EXPECT_FALSE(pointer.Update(c.state)) << c.name;
        EXPECT_TRUE(pointer.Update(Playing(true))) << c.name << ", then playing";
    }
}

} // namespace
