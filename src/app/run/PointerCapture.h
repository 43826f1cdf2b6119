#pragma once

namespace app {

// When the mouse pointer turns the view. Escape frees it (the pause menu
// opens); a click into the game takes it back, and so does the game
// running again (Resume is a click the menu takes, so the game never sees
// one). Pure rule: the window feeds it events and the frame's state.
class PointerCapture {
public:
    struct FrameState {
        bool focused = true;
        bool playing = false; // the player's view is up and game time runs
        bool touchEmulation = false;
        bool textFocus = false;
    };

    // Escape was pressed.
    void Release() { m_Released = true; }
    // A mouse press the UI did not take: true when it only took the
    // pointer back, so the game must not see it.
    bool ClickIntoGame();
    // Once a frame: whether the pointer is captured now.
    bool Update(const FrameState& state);

private:
    bool m_Released = false;
    bool m_WasPlaying = false;
};

} // namespace app
