#pragma once

#include <string>

struct SDL_Window;

namespace app {

struct WindowSettings {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    // Not shown on screen (screenshot runs under a virtual display).
    bool hidden = false;
    // An OpenGL ES 3.0 context through EGL, as on a phone (the phone
    // build always asks for one).
    bool gles = false;
};

// The game's window with its GL context (3.3 core on desktops, GLES 3.0 on
// phones and with WindowSettings::gles). Resizable; the drawable size is read each frame.
class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False with a message when there is no display or no GL context.
    bool Open(const WindowSettings& settings, std::string& error);
    void Close();

    SDL_Window* Sdl() const { return m_Window; }
    void* GlContext() const { return m_Context; }
    void DrawableSize(int& width, int& height) const;
    // 0 off, 1 on (vertical sync); false when the driver refuses.
    bool SetSwapInterval(int interval);
    void SetFullscreen(bool fullscreen);
    bool IsFullscreen() const { return m_Fullscreen; }
    void Swap();

private:
    SDL_Window* m_Window = nullptr;
    void* m_Context = nullptr;
    bool m_Fullscreen = false;
    bool m_VideoStarted = false;
};

} // namespace app
