/*
 * Drives the game in a window: RunWindowed opens window, renderer and UI, then hands a frame
 * source to the session, which calls back into it. Each frame starts in NextFrame, which pumps
 * events, settles the pointer capture, applies quality changes and picks the time step. It ends in
 * FrameDone, which collects statistics, samples the recorder, takes the screenshot, swaps and
 * paces. Devices, labels and drawer come to life in Attach, so the frame methods need it to have
 * run first. A failure before the session exists returns kNoWindow, so that the caller can run
 * headless.
 */
#include "app/run/WindowRunner.h"

#include "app/run/FrameClock.h"
#include "app/run/GameSession.h"
#include "app/run/InputRecorder.h"
#include "app/run/PointerCapture.h"

#include "app/audio/OpenAlBackend.h"
#include "app/gl/FrameDrawer.h"
#include "app/gl/GlContext.h"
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
#include "engine/time/Time.h"
#include "engine/ui/UiPointer.h"
#include "engine/ui/UiScreen.h"
#include "framework/GlobalPause.h"
#include "framework/SimpleHud.h"
#include "game/level/GameMode.h"
#include "platform/PublisherSdk.h"

#include <SDL.h>

#include <memory>
#include <optional>

namespace app {

using engine::Debug::Log;
using engine::Debug::LogFormat;

namespace {
// Frames paced by the display, inputs from the window's devices (and a
// timeline when one is given, for replays and scripted screenshots).
class WindowFrames final : public FrameSource {
public:
    // Keeps references, the options included, so all four arguments must outlive this object.
    WindowFrames(Window& window, SceneRenderer& renderer, UiLayer& ui,
                 const WindowRunOptions& options)
        : m_Window(window), m_Renderer(renderer), m_Ui(ui), m_Options(options),
          m_ScreenshotRun(!options.screenshotPath.empty()) {}

    void OnSessionOpen() override;
    void Attach(GameSystems& systems, engine::InputSource& timeline, bool hasTimeline) override;
    void OnSceneLoaded() override;
    int DefaultFrames() const override { return m_ScreenshotRun ? 120 : 0; }
    bool NextFrame(double& deltaSeconds) override;
    bool FrameDone(bool lastFrame) override;
    void Detach(GameSystems& systems) override;
    void OnSystemsGone() override;

private:
    // False once the player closed the window.
    bool PumpEvents();
    void UpdatePointerCapture();
    void ApplyQuality();
    void Pace(uint64_t frameStart);
    void OnFocus(bool focused);
    void NoteFrameStats();

    Window& m_Window;
    SceneRenderer& m_Renderer;
    UiLayer& m_Ui;
    const WindowRunOptions& m_Options;
    const bool m_ScreenshotRun;
    // Set only when a path to record to was given. Its presence also switches NextFrame to the
    // fixed time step.
    std::optional<InputRecorder> m_Recorder;
    std::unique_ptr<OpenAlBackend> m_Audio;
    std::optional<SdlDevices> m_Devices;
    std::optional<FrameDrawer> m_Drawer;
    std::optional<ControlLabels> m_Labels;
    FrameClock m_Clock;
    FrameStats m_Stats;
    // Both are raw SDL performance counter ticks; they mean seconds only after a division by the
    // counter's frequency.
    uint64_t m_FrameStart = 0;
    uint64_t m_LastFrameStart = 0;
    bool m_Focused = true;
    // True only while the pause in force was set by OnFocus, so that regaining focus does not lift
    // a pause the player chose.
    bool m_PausedByFocus = false;
    PointerCapture m_Pointer;
    // Starts at -1 so that the first ApplyQuality sees a change and sets the swap interval even
    // for a count of 0.
    int m_AppliedVSync = -1;
    // Whether the swap itself holds the frame rate; if so, Pace does not wait as well.
    bool m_VSyncWorks = false;
    bool m_HasTimeline = false;
    engine::ui::PointerPresses m_ScriptedPresses;
};

void WindowFrames::OnSessionOpen() {
    engine::QualitySettings::Reset();
    // The player closes the placeholder ads here; headless they close by themselves.
    platform::PublisherSdk::Instance().SetInteractive(true);
    // Only the variable's presence counts, not its value: setting it to 0 also turns the sound
    // off.
    if (SDL_getenv("PARKOUR_NO_SOUND") == nullptr) {
        m_Audio = OpenAlBackend::OpenDevice();
    }
    // Without a device m_Audio stays null and the engine's backend is left as it was; ApplyQuality
    // checks for null too.
    if (m_Audio != nullptr) {
        engine::SetAudioBackend(m_Audio.get());
    }
}

void WindowFrames::Attach(GameSystems& systems, engine::InputSource& timeline, bool hasTimeline) {
    // One set of bindings feeds devices, labels and recorder, so the keys shown on screen and
    // those recorded match the ones that act. IsKnownControl goes along to tell the loader which
    // control names exist.
    const KeyBindings bindings = LoadKeyBindings(IsKnownControl);
    m_Devices.emplace(bindings, m_Options.touch);
    m_Labels.emplace(bindings);
    m_Devices->Attach(systems.input);
    if (!m_Options.recordInputPath.empty()) {
        m_Recorder.emplace(bindings);
    }
    if (hasTimeline) {
        systems.input.AddSource(&timeline);
    }
    m_HasTimeline = hasTimeline;
    // An emulated touch screen counts as a real one here, so touch can be tried out on a desktop.
    const bool touchScreen = m_Options.touch || SDL_GetNumTouchDevices() > 0;
    m_Drawer.emplace(m_Window, m_Renderer, m_Ui, touchScreen);
    // The runtime is given plain pointers to both systems, so Detach has to remove them before the
    // drawer is destroyed.
    systems.runtime.AddSystem(&m_Clock);
    systems.runtime.AddSystem(&*m_Drawer);
    if (m_Options.frameTimes) {
        framework::SimpleHud::SetFrameTimesShown(true);
    }
}

void WindowFrames::OnSceneLoaded() {
    // The first frame's time starts here, not before the scene's loading.
    m_LastFrameStart = SDL_GetPerformanceCounter();
}

// Returns false once the player has quit, before any of the frame's other work. Events come first
// because the capture, the active scheme and the quality settings below may all change through
// them.
bool WindowFrames::NextFrame(double& deltaSeconds) {
    m_FrameStart = SDL_GetPerformanceCounter();
    if (!PumpEvents()) {
        return false;
    }
    UpdatePointerCapture();
    ApplyQuality();
    m_Ui.SetControls(&*m_Labels, m_Devices->ActiveScheme());
    m_Ui.SetFrameStatsShown(framework::SimpleHud::FrameTimesShown());
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    // Seconds between the starts of two frames, waits included: at 10,000,000 ticks a second,
    // 166,667 ticks give about 0.0167.
    const double real = static_cast<double>(m_FrameStart - m_LastFrameStart) / frequency;
    m_LastFrameStart = m_FrameStart;
    // Screenshots and recordings advance by a fixed step, so the same frame number means the same
    // game time however fast the machine is. The statistics below still get the real time.
    deltaSeconds = m_ScreenshotRun || m_Recorder.has_value() ? kHeadlessFrameSeconds : real;
    m_Stats.frameSeconds = real;
    m_Clock.BeginFrame();
    return true;
}

void WindowFrames::NoteFrameStats() {
    // Shown on the next frame: this frame's UI is already drawn.
    m_Clock.EndFrame(m_Stats);
    m_Stats.uiSeconds = m_Ui.LastDrawSeconds();
    m_Stats.drawListSeconds = m_Drawer->LastDrawListSeconds();
    m_Stats.drawCalls = m_Drawer->LastDrawCalls();
    // The batches are added up below, so the count must restart at zero each frame.
    m_Stats.instances = 0;
    for (const engine::DrawBatch& batch : m_Drawer->LastDrawList().Batches()) {
        m_Stats.instances += static_cast<int>(batch.instanceCount);
    }
    m_Ui.SetFrameStats(m_Stats);
}

// The result is false only when the screenshot could not be written; an ordinary frame returns
// true.
bool WindowFrames::FrameDone(bool lastFrame) {
    NoteFrameStats();
    if (m_Recorder) {
        // Samples are filed under the engine's frame count rather than the clock, which fits the
        // fixed step chosen in NextFrame.
        m_Recorder->Sample(engine::Time::GetFrameCount());
    }
    if (m_HasTimeline) {
        // A timeline's pointer presses widgets, as in headless runs.
        int w = 0;
        int h = 0;
        m_Window.DrawableSize(w, h);
        m_ScriptedPresses.Update(engine::Input::GetPointerPosition(), engine::Input::GetPointer(),
                                 {static_cast<float>(w), static_cast<float>(h)});
    }
    bool written = true;
    // Must come before the swap: afterwards the contents of the back buffer are undefined in GL.
    // Only the last frame is written, which leaves the earlier ones for the scene to settle.
    if (m_ScreenshotRun && lastFrame) {
        int w = 0;
        int h = 0;
        m_Window.DrawableSize(w, h);
        Image image;
        ReadFramebuffer(w, h, image);
        written = WritePng(image, m_Options.screenshotPath);
    }
    m_Window.Swap();
    Pace(m_FrameStart);
    return written;
}

// Undoes Attach while the systems still exist. Systems and devices are taken off their lists first
// and destroyed after, since those lists hold pointers to them.
void WindowFrames::Detach(GameSystems& systems) {
    if (m_Recorder) {
        std::string error;
        // A recording that cannot be written is only logged; it does not change the run's result.
        if (m_Recorder->Write(m_Options.recordInputPath, error)) {
            LogFormat("input recorded to {}", m_Options.recordInputPath);
        } else {
            Log(error);
        }
        m_Recorder.reset();
    }
    systems.runtime.RemoveSystem(&*m_Drawer);
    systems.runtime.RemoveSystem(&m_Clock);
    m_Devices->Detach(systems.input);
    m_Drawer.reset();
    m_Devices.reset();
}

void WindowFrames::OnSystemsGone() {
    // The engine lets go of the backend before it is destroyed, so it is not left with a dangling
    // pointer.
    engine::SetAudioBackend(nullptr);
    m_Audio.reset();
}

void WindowFrames::OnFocus(bool focused) {
    m_Focused = focused;
    if (!focused) {
        // The release of a key held now will go to another window, so everything is let go here or
        // it would stay pressed.
        m_Devices->ReleaseAll();
        m_Devices->SetPointerCaptured(false);
        // A game already paused leaves m_PausedByFocus false. Example: the player pauses, switches
        // away and comes back; the second branch is skipped and the game is still paused.
        if (!framework::GlobalPause::Get() && game::MayPauseOnFocusLoss()) {
            framework::GlobalPause::Set(true);
            m_PausedByFocus = true;
        }
    } else if (m_PausedByFocus) {
        framework::GlobalPause::Set(false);
        m_PausedByFocus = false;
    }
}

// Offers each event in turn to the window's own keys, the UI and the game's devices; the first
// taker ends its way. In the switch, continue drops the event and break passes it on to the UI.
bool WindowFrames::PumpEvents() {
    int w = 0;
    int h = 0;
    m_Window.DrawableSize(w, h);
    const engine::Vector2 screen{static_cast<float>(w), static_cast<float>(h)};
    // Set before the events are read, so that hit tests use this frame's size after a resize.
    engine::ui::SetScreenSize(screen);
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        // Comes before the UI can take the event, so a click on a widget also counts as using that
        // device.
        m_Devices->NoteScheme(event);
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
            // Repeats are excluded from the shortcuts, or holding the key would flip the setting
            // over and over.
            if (event.key.repeat == 0 && (event.key.keysym.scancode == SDL_SCANCODE_F1 ||
                                          event.key.keysym.scancode == SDL_SCANCODE_GRAVE)) {
                m_Ui.ToggleDeveloperOverlay();
                continue;
            }
            if (event.key.repeat == 0 && event.key.keysym.scancode == SDL_SCANCODE_F3) {
                framework::SimpleHud::SetFrameTimesShown(!framework::SimpleHud::FrameTimesShown());
                continue;
            }
            if (event.key.repeat == 0 && (event.key.keysym.scancode == SDL_SCANCODE_F11 ||
                                          (event.key.keysym.scancode == SDL_SCANCODE_RETURN &&
                                           (event.key.keysym.mod & KMOD_ALT) != 0))) {
                m_Window.SetFullscreen(!m_Window.IsFullscreen());
                continue;
            }
            // Frees the pointer at once but does not use up the key: the UI and the game still get
            // Escape.
            if (event.key.keysym.scancode == SDL_SCANCODE_ESCAPE) {
                m_Pointer.Release();
                m_Devices->SetPointerCaptured(false);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            break;
        default:
            break;
        }
        // The UI took the event, so the game gets no key or button from it, only the pointer's new
        // position and state.
        if (m_Ui.HandleEvent(event, screen)) {
            m_Devices->TrackPointer(event, screen);
            continue;
        }
        // A click that takes the pointer into the game is swallowed, so that it does not also act
        // as a mouse button there.
        if (event.type == SDL_MOUSEBUTTONDOWN && m_Pointer.ClickIntoGame()) {
            continue;
        }
        m_Devices->HandleEvent(event, screen);
    }
    return true;
}

void WindowFrames::UpdatePointerCapture() {
    PointerCapture::FrameState state;
    state.focused = m_Focused;
    // A pause or a time scale of zero counts as not playing, so menus that stop time by either
    // means are told apart from play.
    state.playing = m_Drawer->IsPlayerViewActive() && !engine::Time::IsPaused() &&
                    engine::Time::GetTimeScale() > 0.0f;
    state.touchEmulation = m_Devices->IsTouchEmulation();
    state.textFocus = m_Ui.HasTextFocus();
    // The decision goes to devices and UI alike, so both agree on whether the mouse turns the view
    // or points at widgets.
    const bool capture = m_Pointer.Update(state);
    m_Devices->SetPointerCaptured(capture);
    m_Ui.SetPointerCaptured(capture);
}

void WindowFrames::ApplyQuality() {
    const int vsync = engine::QualitySettings::GetVSyncCount();
    if (vsync != m_AppliedVSync) {
        m_AppliedVSync = vsync;
        // Stays false when the driver refuses the interval or the count is 0; Pace then keeps the
        // target rate by waiting.
        m_VSyncWorks = m_Window.SetSwapInterval(vsync) && vsync > 0;
    }
    // Runs every frame, whether or not a quality setting changed.
    if (m_Audio != nullptr) {
        m_Audio->Update();
    }
}

void WindowFrames::Pace(uint64_t frameStart) {
    const int target = engine::QualitySettings::GetTargetFrameRate();
    if (target <= 0 || m_VSyncWorks) {
        return;
    }
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const double elapsed =
        static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / frequency;
    // At a target of 60 with 10 ms used, 16.7 - 10 leaves 6.7 ms, cut to a delay of 6. A frame
    // that is already late gives a negative wait and goes on at once.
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
    settings.gles = windowOptions.gles;
    if (!window.Open(settings, error)) {
        LogFormat("{}: running headless", error);
        return kNoWindow;
    }
    LogFormat("GL: {}", GlVersion());
    // The order of these locals matters: renderer and UI need the window's GL context, and
    // destruction runs backwards, so session and frames go first and the window last.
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

    WindowFrames frames(window, renderer, ui, windowOptions);
    GameSession session(options);
    return session.Run(frames);
}

} // namespace app
