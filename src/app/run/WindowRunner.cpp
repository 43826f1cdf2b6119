#include "app/run/WindowRunner.h"

#include "app/run/GameSession.h"
#include "engine/input/ScriptedInputDevice.h"

#include "app/audio/OpenAlBackend.h"
#include "app/gl/FrameDrawer.h"
#include "app/gl/SceneRenderer.h"
#include "app/gl/Screenshot.h"
#include "app/sdl/ControlNames.h"
#include "app/sdl/SdlDevices.h"
#include "app/sdl/Window.h"
#include "app/ui/UiLayer.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "framework/GlobalPause.h"
#include "framework/Scheduler.h"
#include "game/level/StoreNotice.h"

#include <SDL.h>

#include <memory>
#include <optional>

namespace app {

using engine::Debug::Log;
using engine::Debug::LogFormat;

namespace {
// The global pause on focus loss is left out in online rooms: the room
// goes on without this player.
bool MayPauseOnFocusLoss() {
    return engine::PlayerPrefs::GetString("Mode") != "network";
}

class WindowLoop {
public:
    WindowLoop(Window& window, SceneRenderer& renderer, UiLayer& ui, SdlDevices& devices,
               FrameDrawer& drawer, OpenAlBackend* audio)
        : m_Window(window), m_Renderer(renderer), m_Ui(ui), m_Devices(devices), m_Drawer(drawer),
          m_Audio(audio) {}

    // False once the player closed the window.
    bool PumpEvents();
    void UpdatePointerCapture();
    void ApplyQuality();
    void Pace(uint64_t frameStart);

private:
    void OnFocus(bool focused);

    Window& m_Window;
    SceneRenderer& m_Renderer;
    UiLayer& m_Ui;
    SdlDevices& m_Devices;
    FrameDrawer& m_Drawer;
    OpenAlBackend* m_Audio;
    bool m_Focused = true;
    bool m_PausedByFocus = false;
    // Escape frees the pointer until the player clicks back into the game.
    bool m_PointerReleased = false;
    int m_AppliedVSync = -1;
    bool m_VSyncWorks = false;
};

void WindowLoop::OnFocus(bool focused) {
    m_Focused = focused;
    if (!focused) {
        m_Devices.ReleaseAll();
        m_Devices.SetPointerCaptured(false);
        if (!framework::GlobalPause::Get() && MayPauseOnFocusLoss()) {
            framework::GlobalPause::Set(true);
            m_PausedByFocus = true;
        }
    } else if (m_PausedByFocus) {
        framework::GlobalPause::Set(false);
        m_PausedByFocus = false;
    }
}

bool WindowLoop::PumpEvents() {
    int w = 0;
    int h = 0;
    m_Window.DrawableSize(w, h);
    const engine::Vector2 screen{static_cast<float>(w), static_cast<float>(h)};
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                OnFocus(false);
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                OnFocus(true);
            }
            continue;
        case SDL_KEYDOWN:
            if (event.key.repeat == 0 && (event.key.keysym.scancode == SDL_SCANCODE_F1 ||
                                          event.key.keysym.scancode == SDL_SCANCODE_GRAVE)) {
                m_Ui.ToggleDeveloperOverlay();
                continue;
            }
            if (event.key.repeat == 0 && (event.key.keysym.scancode == SDL_SCANCODE_F11 ||
                                          (event.key.keysym.scancode == SDL_SCANCODE_RETURN &&
                                           (event.key.keysym.mod & KMOD_ALT) != 0))) {
                m_Window.SetFullscreen(!m_Window.IsFullscreen());
                continue;
            }
            if (event.key.keysym.scancode == SDL_SCANCODE_ESCAPE) {
                m_PointerReleased = true;
                m_Devices.SetPointerCaptured(false);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            break;
        default:
            break;
        }
        if (m_Ui.HandleEvent(event, screen)) {
            continue;
        }
        if (event.type == SDL_MOUSEBUTTONDOWN && m_PointerReleased) {
            m_PointerReleased = false; // a click into the game takes the pointer back
            continue;
        }
        m_Devices.HandleEvent(event, screen);
    }
    return true;
}

void WindowLoop::UpdatePointerCapture() {
    const bool playing = m_Drawer.IsPlayerViewActive() && !engine::Time::IsPaused() &&
                         engine::Time::GetTimeScale() > 0.0f;
    const bool capture = m_Focused && playing && !m_PointerReleased &&
                         !m_Devices.IsTouchEmulation() && !m_Ui.HasTextFocus();
    m_Devices.SetPointerCaptured(capture);
    m_Ui.SetPointerCaptured(capture);
}

void WindowLoop::ApplyQuality() {
    const int vsync = engine::QualitySettings::GetVSyncCount();
    if (vsync != m_AppliedVSync) {
        m_AppliedVSync = vsync;
        m_VSyncWorks = m_Window.SetSwapInterval(vsync) && vsync > 0;
    }
    if (m_Audio != nullptr) {
        m_Audio->Update();
    }
}

void WindowLoop::Pace(uint64_t frameStart) {
    const int target = engine::QualitySettings::GetTargetFrameRate();
    if (target <= 0 || m_VSyncWorks) {
        return;
    }
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const double elapsed =
        static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / frequency;
    const double wait = 1.0 / target - elapsed;
    if (wait > 0.0) {
        SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
}
} // namespace

int RunWindowed(const RunOptions& options, const WindowRunOptions& windowOptions) {
    // A phone or desktop without a display falls back before anything else starts.
    Window window;
    std::string error;
    WindowSettings settings;
    settings.width = windowOptions.width;
    settings.height = windowOptions.height;
    settings.fullscreen = windowOptions.fullscreen;
    if (!window.Open(settings, error)) {
        LogFormat("{}: running headless", error);
        return kNoWindow;
    }
    SceneRenderer renderer;
    if (!renderer.Init(error)) {
        LogFormat("the renderer cannot start ({}): running headless", error);
        return kNoWindow;
    }
    UiLayer ui;
    if (!ui.Init(window.Sdl(), window.GlContext(), error)) {
        LogFormat("the UI cannot start ({}): running headless", error);
        return kNoWindow;
    }

    std::optional<engine::LogCapture> capture;
    if (!options.dumpPath.empty()) {
        capture.emplace();
    }
    GameSession session;
    if (!session.Open(options)) {
        return 2;
    }
    engine::InputTimeline timeline;
    if (!LoadInputTimeline(options.inputPath, timeline)) {
        return 2;
    }
    // A timeline plays beside the real devices (replays, scripted screenshots).
    engine::ScriptedInputDevice scripted(timeline);
    engine::QualitySettings::Reset();

    std::unique_ptr<OpenAlBackend> audio;
    if (SDL_getenv("PARKOUR_NO_SOUND") == nullptr) {
        audio = OpenAlBackend::OpenDevice();
    }
    if (audio != nullptr) {
        engine::SetAudioBackend(audio.get());
    }

    const bool screenshotRun = !windowOptions.screenshotPath.empty();
    int exitCode = 0;
    {
        GameSystems systems;
        engine::Runtime& runtime = systems.runtime;
        engine::InputSystem& input = systems.input;
        SdlDevices devices(LoadKeyBindings(IsKnownControl), windowOptions.touch);
        devices.Attach(input);
        if (!options.inputPath.empty()) {
            input.AddSource(&scripted);
        }
        const bool touchScreen = windowOptions.touch || SDL_GetNumTouchDevices() > 0;
        FrameDrawer drawer(window, renderer, ui, touchScreen);
        runtime.AddSystem(&drawer);
        WindowLoop loop(window, renderer, ui, devices, drawer, audio.get());
        if (!engine::SceneManager::LoadSceneNow(options.scene)) {
            exitCode = 2;
        } else {
            game::StoreNotice::ShowIfAny();
            const int frames = options.frames > 0 ? options.frames : (screenshotRun ? 120 : 0);
            uint64_t last = SDL_GetPerformanceCounter();
            const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
            for (int frame = 0; frames == 0 || frame < frames; ++frame) {
                const uint64_t start = SDL_GetPerformanceCounter();
                if (!loop.PumpEvents()) {
                    break;
                }
                loop.UpdatePointerCapture();
                loop.ApplyQuality();
                const double real = static_cast<double>(start - last) / frequency;
                last = start;
                runtime.Tick(screenshotRun ? kHeadlessFrameSeconds : real);
                if (screenshotRun && frame + 1 == frames) {
                    int w = 0;
                    int h = 0;
                    window.DrawableSize(w, h);
                    Image image;
                    ReadFramebuffer(w, h, image);
                    if (!WritePng(image, windowOptions.screenshotPath)) {
                        exitCode = 2;
                    }
                }
                window.Swap();
                loop.Pace(start);
            }
            runtime.Quit();
            if (capture.has_value() && !WriteStateDump(options.dumpPath, capture->Lines())) {
                exitCode = 2;
            }
        }
        runtime.RemoveSystem(&drawer);
        devices.Detach(input);
    }
    engine::SetAudioBackend(nullptr);
    return exitCode;
}

} // namespace app
