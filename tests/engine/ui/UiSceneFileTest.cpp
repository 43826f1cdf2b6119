/*
 * Loads scenes written as JSON text and checks the widgets that come out: their fields, their
 * links to child objects and the layout computed from them. Load replaces the active scene, fills
 * it and activates its objects, in that order, while a log capture records complaints. One test
 * expects a silent load, the other a single report for a bad value.
 */
#include "UiFixture.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LocalizedCaption.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace ui_test {
namespace {

using engine::GameObject;
using namespace engine::ui;

class UiSceneFileTest : public UiFixture {
protected:
    void Load(const char* text) {
        engine::Debug::SetStderrEnabled(false);
        engine::Scene& scene = runtime.ReplaceActiveScene("ui", -1);
        engine::SceneLoader::LoadJsonInto(nlohmann::json::parse(text), "ui.json", scene);
        // Activation comes after the whole text is loaded, so a waking widget can use children
        // listed after it, as the Dropdown does with its Label.
        runtime.ActivateLoadedObjects(scene);
        engine::Debug::SetStderrEnabled(true);
    }
    template <typename T> T* Find(const char* path) {
        GameObject* object = GameObject::Find(path);
        return object != nullptr ? object->GetComponent<T>() : nullptr;
    }

    // Built after the base class, so messages from registering the types are not captured.
    engine::LogCapture log;
};

TEST_F(UiSceneFileTest, WidgetsLoadTheirFieldsAndReferences) {
    Load(R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720],
                                         "matchWidthOrHeight": 1}],
       "children": [
        {"name": "Players", "components": [
            {"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
             "anchoredPosition": [-10, -10], "sizeDelta": [200, 50]},
            {"type": "Dropdown", "options": ["5", "4", "3", "2"], "value": 2, "captionText": "Label"}],
         "children": [{"name": "Label", "components": [
            {"type": "Text", "text": "?", "alignment": "LowerRight", "color": [1, 0, 0]}]}]},
        {"name": "Volume", "components": [
            {"type": "Slider", "value": 5, "minValue": 1, "maxValue": 10, "wholeNumbers": true}]},
        {"name": "Name", "components": [
            {"type": "InputField", "text": "a\nb", "characterLimit": 1, "placeholder": "Grey"}],
         "children": [{"name": "Grey", "components": [{"type": "Text", "text": "Room name"}]}]},
        {"name": "Create", "components": [
            {"type": "Text"}, {"type": "LocalizedCaption", "key": "createGame_btn"}]}
      ]}]})");

    EXPECT_EQ(log.Lines().size(), 0u) << (log.Lines().empty() ? "" : log.Lines()[0]);
    const Rect players = ComputeScreenRect(*GameObject::Find("/Canvas/Players"), {2560, 1440});
    // The screen is twice the reference size on both axes, so the scale is 2: the offset 10
    // becomes 20, the width 200 becomes 400 and the height 50 becomes 100. With anchor and pivot
    // at the right edge, x is 2140.
    EXPECT_FLOAT_EQ(players.x, 2560 - 20 - 400);
    EXPECT_FLOAT_EQ(players.height, 100);

    auto* label = Find<Text>("/Canvas/Players/Label");
    ASSERT_NE(label, nullptr);
    // Value 2 is an index into the options 5, 4, 3, 2.
    EXPECT_EQ(label->GetText(), "3"); // the dropdown wrote its caption when it woke
    EXPECT_EQ(label->GetAlignment(), TextAlignment::LowerRight);
    EXPECT_EQ(label->GetColor(), engine::Color::Red());

    // The value was read before its range: it still reads inside it.
    EXPECT_FLOAT_EQ(Find<Slider>("Volume")->GetValue(), 5);

    auto* name = Find<InputField>("Name");
    EXPECT_EQ(name->GetText(), "a");
    // The text was cut to one character but is not empty, so the placeholder is off.
    EXPECT_FALSE(name->GetPlaceholder()->IsEnabled());

    // The caption must be filled in once a frame has run. The test loads no translations, so the
    // key itself is shown.
    runtime.Tick(kFrame);
    EXPECT_EQ(Find<Text>("Create")->GetText(), "createGame_btn");
}

TEST_F(UiSceneFileTest, ABadValueIsReportedAndTheRestLoads) {
    Load(R"({"objects": [
      {"name": "Label", "components": [{"type": "Text", "alignment": "Sideways", "text": "kept"}]}]})");
    EXPECT_EQ(log.Count("alignment"), 1u);
    // This field follows the bad one in the JSON, so loading must go on past the error.
    EXPECT_EQ(Find<Text>("Label")->GetText(), "kept");
    EXPECT_EQ(Find<Text>("Label")->GetAlignment(), TextAlignment::UpperLeft);
}

} // namespace
} // namespace ui_test
