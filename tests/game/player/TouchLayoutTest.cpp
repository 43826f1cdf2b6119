/*
 * Follows a touch button's place from the layout editor to the stored preferences and back onto
 * the real button, using a small hand-built HUD. Dragging moves a handle, and the release stores
 * both handles' places in four floats and moves the real buttons; the reset and close buttons
 * store them too. The preference store outlives StartLevel, which replaces the scene, so calling
 * it twice in one test acts as a level change. After each call the widget pointers refer to the
 * new scene only.
 */
#include "app/run/TypeRegistration.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"
#include "game/player/ButtonsPosition.h"
#include "game/player/LayoutEditorButton.h"
#include "game/player/LookpadScale.h"
#include "game/player/ManagerButtonsPos.h"
#include "game/player/ResetButtons.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace player_test {
namespace {

using engine::GameObject;
using engine::Vector2;

// The headless screen: the 1920x1080 canvas is drawn at 2/3 scale.
constexpr Vector2 kScreen{1280, 720};
// Pixels per canvas unit: 300 units cover 200 pixels. Multiplying turns a canvas place into
// pixels, and dividing turns a finger's movement into a canvas offset.
constexpr float kScale = 1280.0f / 1920.0f;
// Offsets from the lower right corner in canvas units: the jump button sits 200 to the left of it
// and 300 above.
constexpr Vector2 kJumpDefault{-200, 300};
constexpr Vector2 kDashDefault{-450, 160};

// A HUD canvas with the real jump and dash buttons (anchored to the lower
// right corner), and the editor: an area over the whole screen with a
// handle for each button, anchored the same way, and a reset button.
class TouchLayoutTest : public ::testing::Test {
protected:
    // Only the types and the store are set up here. Each test calls StartLevel itself, so it can
    // write preferences before the HUD reads them.
    TouchLayoutTest() {
        app::RegisterAllTypes();
        engine::PlayerPrefs::Use(store.get());
    }
    ~TouchLayoutTest() override { engine::PlayerPrefs::Use(nullptr); }

    // Both anchors are the same point, so the size delta is the widget's actual size. Callers that
    // want a stretched widget change the anchors afterwards. A null parent makes a root object.
    static GameObject* Widget(const std::string& name, GameObject* parent, Vector2 anchor,
                              Vector2 position, Vector2 size) {
        GameObject* object = GameObject::Create(name, parent ? parent->GetTransform() : nullptr);
        auto* rect = object->AddComponent<engine::ui::UiRect>();
        rect->SetAnchors(anchor, anchor);
        rect->SetAnchoredPosition(position);
        rect->SetSizeDelta(size);
        return object;
    }

    // A level start: a fresh scene whose buttons sit at their scene places.
    void StartLevel() {
        runtime.ReplaceActiveScene("level", 5);
        hud = GameObject::Create("HUD");
        // The HUD stays inactive while it is built, so its components do not begin work before
        // their references are set. It is activated at the end, and one frame lets them start.
        hud->SetActive(false);
        hud->AddComponent<engine::ui::Canvas>();
        jumpButton = Widget("JumpButton", hud, {1, 0}, kJumpDefault, {200, 200});
        dashButton = Widget("DashButton", hud, {1, 0}, kDashDefault, {200, 200});
        editor = Widget("Editor", hud, {0, 0}, {0, 0}, {0, 0});
        // Anchors on opposite corners with a zero size delta make the widget fill its parent; the
        // area below does the same, so it covers the whole screen.
        editor->GetComponent<engine::ui::UiRect>()->SetAnchors({0, 0}, {1, 1});
        area = Widget("Area", editor, {0, 0}, {0, 0}, {0, 0});
        area->GetComponent<engine::ui::UiRect>()->SetAnchors({0, 0}, {1, 1});
        drag = area->AddComponent<game::ButtonsPosition>();
        jumpHandle = Widget("JumpHandle", area, {1, 0}, kJumpDefault, {200, 200});
        dashHandle = Widget("DashHandle", area, {1, 0}, kDashDefault, {200, 200});
        GameObject* reset = Widget("Reset", editor, {0.5f, 0}, {0, 100}, {300, 100});
        resetButton = reset->AddComponent<engine::ui::Button>();
        auto* resetter = reset->AddComponent<game::ResetButtons>();
        resetter->jumpBtn = jumpHandle;
        resetter->dashBtn = dashHandle;
        // The resetter carries its own default places, and they have to equal the scene places for
        // the reset test to hold.
        resetter->jumpButton = kJumpDefault;
        resetter->DashButton = kDashDefault;
        // The manager sits on the HUD and not on the editor, so it stays active while the editor
        // is closed.
        manager = hud->AddComponent<game::ManagerButtonsPos>();
        manager->editorJump = jumpHandle;
        manager->editorDash = dashHandle;
        manager->jumpBtn = jumpButton;
        manager->dashBtn = dashButton;
        hud->SetActive(true);
        runtime.Tick(1.0 / 60);
    }

    // The screen pixel of a place of a lower-right-anchored widget.
    static Vector2 Pixel(Vector2 place) { return {kScreen.x + place.x * kScale, place.y * kScale}; }

    // One press-move-release by the player, in screen pixels.
    void DragBy(Vector2 from, Vector2 delta) {
        // The three flags stand for pressed in this frame, held, and released in this frame. The
        // release repeats the last position, so it ends the drag without moving the handle
        // further.
        drag->Drag(from, true, true, false, kScreen);
        drag->Drag(from + delta * 0.5f, false, true, false, kScreen);
        drag->Drag(from + delta, false, true, false, kScreen);
        drag->Drag(from + delta, false, false, true, kScreen);
    }

    static Vector2 Place(const GameObject* object) { return game::LayoutPosition(*object); }
    static Vector2 StoredJump() {
        return {engine::PlayerPrefs::GetFloat("jumpX"), engine::PlayerPrefs::GetFloat("jumpY")};
    }
    static Vector2 StoredDash() {
        return {engine::PlayerPrefs::GetFloat("dashX"), engine::PlayerPrefs::GetFloat("dashY")};
    }

    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::OpenInMemory();
    engine::Runtime runtime;
    GameObject* hud = nullptr;
    GameObject* jumpButton = nullptr;
    GameObject* dashButton = nullptr;
    GameObject* editor = nullptr;
    GameObject* area = nullptr;
    GameObject* jumpHandle = nullptr;
    GameObject* dashHandle = nullptr;
    engine::ui::Button* resetButton = nullptr;
    game::ButtonsPosition* drag = nullptr;
    game::ManagerButtonsPos* manager = nullptr;
};

// Starting a level must not write the defaults, so the key is still absent afterwards.
TEST_F(TouchLayoutTest, NeverSavedTheButtonsKeepTheirScenePlaces) {
    StartLevel();
    EXPECT_EQ(Place(jumpButton), kJumpDefault);
    EXPECT_EQ(Place(dashButton), kDashDefault);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("jumpX"));
}

TEST_F(TouchLayoutTest, DraggedHandleIsStoredAndTheNextLevelPlacesTheButtonsThere) {
    StartLevel();
    // Grabbed off-centre: the handle keeps its offset to the finger.
    const Vector2 grab = Pixel(kJumpDefault) + Vector2{30, -20};
    // The press lands at about (1176.7, 180), inside the handle, which reaches about 67 pixels
    // from its centre. The movement of (-120, 60) pixels is (-180, 90) canvas units, so the handle
    // ends at (-380, 390) and not centred under the finger.
    DragBy(grab, {-120, 60});
    const Vector2 moved = kJumpDefault + Vector2{-120, 60} / kScale;
    EXPECT_NEAR(Place(jumpHandle).x, moved.x, 1e-3f);
    EXPECT_NEAR(Place(jumpHandle).y, moved.y, 1e-3f);
    EXPECT_EQ(Place(dashHandle), kDashDefault);
    EXPECT_FALSE(drag->canmove);
    // The release stored all four keys and moved the real button.
    EXPECT_EQ(StoredJump(), Place(jumpHandle));
    // The release saves both handles, so the dash keys are written although only the jump handle
    // moved.
    EXPECT_EQ(StoredDash(), kDashDefault);
    EXPECT_EQ(Place(jumpButton), Place(jumpHandle));

    // Read before the restart, so a level start that altered the stored place would show up as a
    // difference.
    const Vector2 kept = StoredJump();
    StartLevel();
    EXPECT_EQ(Place(jumpButton), kept);
    EXPECT_EQ(Place(dashButton), kDashDefault);
    EXPECT_EQ(Place(jumpHandle), kept);
    EXPECT_EQ(Place(dashHandle), kDashDefault);
    // A canvas place has no depth: the objects stay at z = 0.
    EXPECT_EQ(jumpButton->GetTransform()->GetLocalPosition().z, 0.0f);
}

TEST_F(TouchLayoutTest, PressOnNothingDragsNothingButTheReleaseStillSaves) {
    StartLevel();
    // This point is near the top of the screen, while both handles lie below about y = 267 pixels,
    // so the press finds neither.
    DragBy({640, 700}, {100, -100});
    EXPECT_EQ(Place(jumpHandle), kJumpDefault);
    EXPECT_EQ(Place(dashHandle), kDashDefault);
    EXPECT_FALSE(drag->hit.Get());
    EXPECT_EQ(StoredJump(), kJumpDefault);
    EXPECT_EQ(StoredDash(), kDashDefault);
}

// Only dashX is absent. It counts as 0 while the stored dashY of 90 is used, so a partly stored
// place does not fall back to the scene's (-450, 160).
TEST_F(TouchLayoutTest, MissingDashKeysPlaceTheDashButtonAtZero) {
    engine::PlayerPrefs::SetFloat("jumpX", -300);
    engine::PlayerPrefs::SetFloat("jumpY", 250);
    engine::PlayerPrefs::SetFloat("dashY", 90);
    StartLevel();
    EXPECT_EQ(Place(jumpButton), (Vector2{-300, 250}));
    EXPECT_EQ(Place(dashButton), (Vector2{0, 90}));
    EXPECT_EQ(Place(dashHandle), (Vector2{0, 90}));
}

TEST_F(TouchLayoutTest, ResetPutsTheHandlesBackAndStoresAtOnce) {
    StartLevel();
    DragBy(Pixel(kJumpDefault), {-300, 100});
    // The first drag took the jump handle to (-650, 450), clear of the dash handle, so this press
    // can only catch the dash handle.
    DragBy(Pixel(kDashDefault), {-50, 200});
    // Makes sure the drag really changed the stored place; otherwise the checks after the reset
    // would prove nothing.
    ASSERT_NE(StoredDash(), kDashDefault);
    // No drag follows the click, so the stored defaults and the moved button come from the reset
    // itself.
    ASSERT_TRUE(resetButton->Click());
    EXPECT_EQ(Place(jumpHandle), kJumpDefault);
    EXPECT_EQ(Place(dashHandle), kDashDefault);
    EXPECT_EQ(StoredJump(), kJumpDefault);
    EXPECT_EQ(StoredDash(), kDashDefault);
    EXPECT_EQ(Place(dashButton), kDashDefault);
}

TEST_F(TouchLayoutTest, EditorOpensAndItsCloseButtonSaves) {
    StartLevel();
    // The editor starts closed, so the first click has something to open.
    editor->SetActive(false);
    GameObject* openObject = GameObject::Create("Layout");
    auto* openButton = openObject->AddComponent<engine::ui::Button>();
    openObject->AddComponent<game::LayoutEditorButton>()->editor = editor;
    GameObject* closeObject = GameObject::Create("Save");
    auto* closeButton = closeObject->AddComponent<engine::ui::Button>();
    auto* close = closeObject->AddComponent<game::LayoutEditorButton>();
    close->editor = editor;
    // The same component serves both buttons: left at its default it opens the editor, and with
    // open set to false it closes it and saves.
    close->open = false;

    ASSERT_TRUE(openButton->Click());
    EXPECT_TRUE(editor->ActiveSelf());
    // Opening alone stores nothing.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("jumpX"));
    // The handle is moved directly, without a drag whose release would save, so only the close
    // button can have stored this place.
    game::SetLayoutPosition(*dashHandle, {-700, 400});
    ASSERT_TRUE(closeButton->Click());
    EXPECT_FALSE(editor->ActiveSelf());
    EXPECT_EQ(StoredDash(), (Vector2{-700, 400}));
    EXPECT_EQ(Place(dashButton), (Vector2{-700, 400}));
}

// The pad starts at 100 x 100 and takes its picture's 420 x 260. The pivot moves to the left edge
// while the position stays at -500, so the box spans from -500 to -80, measured from the right
// edge of the screen.
TEST_F(TouchLayoutTest, LookPadBoxCoversItsPictureFromTheLeftEdge) {
    runtime.ReplaceActiveScene("level", 5);
    GameObject* pad = Widget("SmallLookPad", nullptr, {1, 0.5f}, {-500, 0}, {100, 100});
    GameObject* picture = Widget("Picture", pad, {0, 0.5f}, {0, 0}, {420, 260});
    auto* scale = pad->AddComponent<game::LookpadScale>();
    // Set before the frame in which the pad starts, since the pad takes its size from this
    // picture.
    scale->looksprite = picture;
    runtime.Tick(1.0 / 60);
    const auto& layout = pad->GetComponent<engine::ui::UiRect>()->GetLayout();
    EXPECT_EQ(layout.sizeDelta, (Vector2{420, 260}));
    EXPECT_EQ(layout.pivot, (Vector2{0, 0.5f}));
    EXPECT_EQ(layout.anchoredPosition, (Vector2{-500, 0}));
}

} // namespace
} // namespace player_test
