/*
 * Opens the game's OS window with an OpenGL context through SDL and takes both down again. Open
 * goes in a fixed order: start video, judge the driver, set the context attributes, create the
 * window, then the context. Progress is kept in the members, so Close undoes just what was
 * reached, whether after a failure halfway, on request or from the destructor. The remaining
 * methods act on the window Open made and need it to have succeeded.
 */
#include "app/sdl/Window.h"

#include <SDL.h>

namespace app {

Window::~Window() {
    Close();
}

bool Window::Open(const WindowSettings& settings, std::string& error) {
#if defined(__linux__) && !defined(__ANDROID__)
    // Nothing to show on: do not let SDL probe each driver (the probes
    // print their own complaints) before it would fall back anyway.
    const auto unset = [](const char* name) {
        const char* value = SDL_getenv(name);
        return value == nullptr || *value == '\0';
    };
    // An empty variable counts as unset, and one filled variable of the three is enough to go on.
    if (unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("SDL_VIDEODRIVER")) {
        error = "no display";
        return false;
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return false;
    }
    // Set before the next check so that Close, on a later failure, pairs this start with one quit.
    m_VideoStarted = true;
    // SDL falls back to its offscreen driver when there is no display; only
    // take it when asked for (SDL_VIDEODRIVER=offscreen), else run headless.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string chosen = driver != nullptr ? driver : "";
    if ((chosen == "offscreen" || chosen == "dummy") && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
        error = "no display";
        Close();
        return false;
    }
#if defined(PARKOUR_GLES)
    const bool gles = true;
#else
    const bool gles = settings.gles;
#endif
    // The attributes must be in place before the window is created, as SDL picks its pixel format
    // from them.
    if (gles) {
        // EGL, as a phone makes it, rather than GLX's ES profile.
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // With high DPI allowed, 1280 x 720 may mean 2560 x 1440 pixels on a display scaled by 2,
    // hence DrawableSize.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    if (settings.hidden) {
        flags |= SDL_WINDOW_HIDDEN;
    }
    m_Window = SDL_CreateWindow("Parkour", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                settings.width, settings.height, flags);
    if (m_Window == nullptr) {
        // Read the message before Close, whose own SDL calls could replace it.
        error = std::string("cannot open a window: ") + SDL_GetError();
        Close();
        return false;
    }
    m_Context = SDL_GL_CreateContext(m_Window);
    if (m_Context == nullptr) {
        error = std::string(gles ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 context: ") +
                SDL_GetError();
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(m_Window, m_Context);
    m_Fullscreen = settings.fullscreen;
    return true;
}

// Context first, then window, then subsystem, since each needs the next one alive. Clearing the
// marks makes a second call do nothing.
void Window::Close() {
    if (m_Context != nullptr) {
        SDL_GL_DeleteContext(m_Context);
        m_Context = nullptr;
    }
    if (m_Window != nullptr) {
        SDL_DestroyWindow(m_Window);
        m_Window = nullptr;
    }
    if (m_VideoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_VideoStarted = false;
    }
}

void Window::DrawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(m_Window, &width, &height);
}

bool Window::SetSwapInterval(int interval) {
    return SDL_GL_SetSwapInterval(interval) == 0;
}

void Window::SetFullscreen(bool fullscreen) {
    // A refused switch leaves m_Fullscreen at the mode still in force.
    if (SDL_SetWindowFullscreen(m_Window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
        m_Fullscreen = fullscreen;
    }
}

void Window::Swap() {
    SDL_GL_SwapWindow(m_Window);
}

} // namespace app
