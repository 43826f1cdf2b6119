#include "app/run/PointerCapture.h"

namespace app {

bool PointerCapture::ClickIntoGame() {
    if (!m_Released) {
        return false;
    }
    m_Released = false;
    return true;
}

bool PointerCapture::Update(const FrameState& state) {
    // Resume hands the view back without another click.
    if (state.playing && !m_WasPlaying) {
        m_Released = false;
    }
    m_WasPlaying = state.playing;
    return state.focused && state.playing && !m_Released && !state.touchEmulation &&
           !state.textFocus;
}

} // namespace app
