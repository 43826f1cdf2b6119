/*
 * Draws a small window of frame timings with ImGui, turning seconds into milliseconds; the values
 * are shown as given, without averaging.
 */
#include "app/ui/FrameStats.h"

#include <imgui.h>

namespace app {

void DrawFrameStats(const FrameStats& stats) {
    const ImGuiViewport* view = ImGui::GetMainViewport();
    // Top left: the top right holds the pause button.
    ImGui::SetNextWindowPos(ImVec2(view->Pos.x + 10, view->Pos.y + 10), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.65f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                                   ImGuiWindowFlags_AlwaysAutoResize |
                                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    if (ImGui::Begin("Frame times (F3)", nullptr, flags)) {
        ImGui::SetWindowFontScale(0.6f);
        const double ms = 1000.0;
        // A frame length of zero shows 0 fps instead of dividing by zero. 0.02 s reads as 20.00 ms
        // and 50 fps.
        const double fps = stats.frameSeconds > 0 ? 1.0 / stats.frameSeconds : 0.0;
        ImGui::Text("frame     %6.2f ms  %5.0f fps", stats.frameSeconds * ms, fps);
        ImGui::Text("update    %6.3f ms", stats.updateSeconds * ms);
        ImGui::Text("physics   %6.3f ms", stats.physicsSeconds * ms);
        ImGui::Text("UI        %6.3f ms", stats.uiSeconds * ms);
        ImGui::Text("draw list %6.3f ms", stats.drawListSeconds * ms);
        ImGui::Text("draws     %6d  (%d instances)", stats.drawCalls, stats.instances);
    }
    // ImGui wants End after Begin even when Begin returned false.
    ImGui::End();
}

} // namespace app
