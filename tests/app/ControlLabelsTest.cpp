/*
 * Checks how placeholders such as {Jump} in a text are filled with the control that performs the
 * action, given a control scheme and a language. The label tests share one small layout parsed
 * from JSON in memory, so the expected controls do not depend on the shipped key file, while the
 * language tests read the string tables from the content folder. A fresh set of labels uses
 * built-in English words until Follow hands it a language and its table. The last test needs no
 * labels: it feeds SDL events to SchemeOfEvent and checks which scheme comes out.
 */
#include "app/ui/ControlLabels.h"
#include "app/run/KeyBindingsFile.h"
#include "app/sdl/ControlNames.h"
#include "app/sdl/SdlDevices.h"
#include "engine/scene/ContentPaths.h"
#include "platform/Languages.h"
#include "platform/LocalizationService.h"
#include "platform/StringTable.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace {

using app::ControlScheme;

// The shipped layout's shape: several keys on one action, sticks on both
// sides of an axis.
app::ControlLabels Labels() {
    // Zoom and Fun are bound on neither device, which the unbound and layout cases rely on. "Up"
    // is a second key for +Vertical, yet {Move} is expected to read "W A S D", so the extra key
    // must not show. On the gamepad both the stick and the D-pad move the player, and only "Left
    // stick" is to be named.
    const char* text = R"({
      "keyboard": {"W": "+Vertical", "Up": "+Vertical", "S": "-Vertical", "D": "+Horizontal",
                   "A": "-Horizontal", "Space": ["Jump", "JumpJ"], "LeftShift": "Run",
                   "C": "Crouch", "LeftCtrl": "Crouch", "Escape": "Escape"},
      "gamepad": {"LeftStickX": "+Horizontal", "LeftStickY": "-Vertical",
                  "RightStickX": "+Mouse X", "RightStickY": "-Mouse Y", "ButtonA": "Jump",
                  "DpadLeft": "-Horizontal", "DpadRight": "+Horizontal",
                  "ButtonX": "Run", "ButtonB": "Crouch", "Start": "Escape"}})";
    app::KeyBindings bindings;
    // EXPECT rather than ASSERT, because ASSERT_TRUE returns without a value and so does not
    // compile in a function that returns one. A parse failure is recorded and the labels are still
    // built.
    EXPECT_TRUE(app::ParseKeyBindings(text, "keys.json", app::IsKnownControl, bindings));
    return app::ControlLabels(bindings);
}

// One case: text expanded for scheme must come out exactly as shown, with the words around the
// placeholder untouched.
struct Expansion {
    std::string name;
    ControlScheme scheme;
    std::string text;
    std::string shown;
};

class ControlTextTest : public testing::TestWithParam<Expansion> {};

// Builds new labels for each case and never calls Follow, so these are the words used before a
// language is chosen.
TEST_P(ControlTextTest, NamesTheControlOfTheScheme) {
    EXPECT_EQ(Labels().Expand(GetParam().text, GetParam().scheme), GetParam().shown);
}

// {Move} and {Look} are not targets in the layout: they stand for the two movement axes and the
// two mouse axes together. Touch names such as "Jump button" cannot come from the layout either,
// as it has no touch section. A name without a control loses its braces, so "{Zoom}" gives "Zoom",
// while a brace that is never closed is kept as typed.
INSTANTIATE_TEST_SUITE_P(
    Texts, ControlTextTest,
    testing::Values(
        Expansion{"KeyboardRun", ControlScheme::Keyboard, "Hold {Run} to sprint",
                  "Hold Left Shift to sprint"},
        Expansion{"GamepadRun", ControlScheme::Gamepad, "Hold {Run} to sprint", "Hold X to sprint"},
        Expansion{"TwoKeysOnOneAction", ControlScheme::Keyboard, "hold {Crouch}",
                  "hold C or Left Ctrl"},
        Expansion{"MoveReadsAsWasd", ControlScheme::Keyboard, "{Move}", "W A S D"},
        Expansion{"StickNamedOnce", ControlScheme::Gamepad, "{Move} / {Look}",
                  "Left stick / Right stick"},
        Expansion{"MouseLooksOnKeyboard", ControlScheme::Keyboard, "{Look}", "Mouse"},
        Expansion{"TouchButton", ControlScheme::Touch, "Press {Jump}", "Press Jump button"},
        Expansion{"TouchRunButton", ControlScheme::Touch, "tap {Run}", "tap Run button"},
        Expansion{"UnboundReadsAsTheAction", ControlScheme::Gamepad, "press {Zoom}", "press Zoom"},
        Expansion{"TwoInOneText", ControlScheme::Gamepad, "{Jump}, then {Crouch}", "A, then B"},
        Expansion{"UnclosedBraceStays", ControlScheme::Keyboard, "Resume ({Escape",
                  "Resume ({Escape"},
        Expansion{"PlainTextUntouched", ControlScheme::Keyboard, "Jump over the gap",
                  "Jump over the gap"}),
    testing_support::CaseName<Expansion>);

// The keyboard list is requested through the {controls} placeholder and the other two through
// Layout, so both ways in are covered. Lines are joined with a newline and the last one has none
// after it, which matters when the list is put inside a longer text.
TEST(ControlLabelsTest, LayoutListsEachActionOfTheDeviceOnItsOwnLine) {
    const app::ControlLabels labels = Labels();
    EXPECT_EQ(labels.Expand("{controls}", ControlScheme::Keyboard),
              "Move: W A S D\nLook: Mouse\nJump: Space\nRun / dash: Left Shift\n"
              "Crouch / slide: C or Left Ctrl\nPause: Escape");
    // Zoom is bound on neither device here: it is left out, not shown as "Zoom: Zoom".
    EXPECT_EQ(labels.Layout(ControlScheme::Gamepad),
              "Move: Left stick\nLook: Right stick\nJump: A\nRun / dash: X\n"
              "Crouch / slide: B\nPause: Start");
    // Zoom gets a line here although the layout binds it nowhere, because the touch names do not
    // depend on the key bindings.
    EXPECT_EQ(
        labels.Layout(ControlScheme::Touch),
        "Move: Left stick\nLook: Drag on the right\nJump: Jump button\nRun / dash: Run "
        "button\nCrouch / slide: Slide button\nZoom / hang: Hang button\nPause: Pause button");
}

// Reads and parses the string table that ships for a language, so the content folder must be found
// by ContentPaths. A failed read is recorded against the calling test with the language's name,
// and the function still returns a table.
platform::StringTable Table(std::string_view language) {
    std::string text;
    EXPECT_TRUE(engine::ReadTextFile(
        engine::ContentPaths::Resolve(platform::StringTablePath(language)), text))
        << language;
    platform::StringTable table;
    table.Parse(text, language);
    return table;
}

// Goes through every pair of offered language and word key. The check does not stop at the first
// gap, so one run lists all the missing words, and a new language or word key is covered without a
// change here.
TEST(ControlLabelsLanguageTest, EveryTableNamesEveryControl) {
    for (std::string_view language : platform::kOfferedLanguages) {
        const platform::StringTable table = Table(language);
        for (std::string_view key : app::ControlLabels::WordKeys()) {
            // Find gives a pointer that is null for an absent key, so that test has to come before
            // the look at the text. An entry that exists but is empty counts as missing too.
            const std::string* text = table.Find(key);
            EXPECT_TRUE(text != nullptr && !text->empty()) << language << " lacks " << key;
        }
    }
}

// One case like Expansion, with the language whose shipped table is followed before the text is
// expanded.
struct Worded {
    std::string name;
    std::string language;
    ControlScheme scheme;
    std::string text;
    std::string shown;
};

class ControlWordsTest : public testing::TestWithParam<Worded> {};

TEST_P(ControlWordsTest, NamesTheControlInTheLanguage) {
    app::ControlLabels labels = Labels();
    // Labels that have followed nothing yet must report a change for any first language. That
    // includes English, even though its words read the same as the built-in ones.
    EXPECT_TRUE(labels.Follow(GetParam().language, Table(GetParam().language)));
    EXPECT_EQ(labels.Expand(GetParam().text, GetParam().scheme), GetParam().shown);
}

// The expected words come from the shipped tables, so rewording a table entry means changing its
// case here. Letters printed on keys and pad buttons stay as they are in these cases: German
// {Move} is still "W A S D", and Russian {Jump} on the gamepad is "A" while the stick beside it is
// translated.
INSTANTIATE_TEST_SUITE_P(
    Languages, ControlWordsTest,
    testing::Values(
        // English reads as the labels do before any language is chosen.
        Worded{"EnglishKeys", "English", ControlScheme::Keyboard, "{Jump} {Crouch} {Move}",
               "Space C or Left Ctrl W A S D"},
        Worded{"EnglishTouch", "English", ControlScheme::Touch, "{Move}, {Look}, {Fun}",
               "Left stick, Drag on the right, Dash button"},
        Worded{"RussianSpace", "Russian", ControlScheme::Keyboard, "{Jump}", "Пробел"},
        Worded{"RussianJoiner", "Russian", ControlScheme::Keyboard, "{Crouch}", "C или Левый Ctrl"},
        Worded{"RussianTouch", "Russian", ControlScheme::Touch, "{Jump} / {Move}",
               "«Прыжок» / Левый стик"},
        Worded{"RussianPadLettersStay", "Russian", ControlScheme::Gamepad, "{Jump} {Look}",
               "A Правый стик"},
        Worded{"GermanShift", "German", ControlScheme::Keyboard, "{Run} {Escape}",
               "Umschalt links Esc"},
        Worded{"GermanMoveStaysLetters", "German", ControlScheme::Keyboard, "{Move}", "W A S D"},
        Worded{"GermanStick", "German", ControlScheme::Gamepad, "{Move}", "Stick links"},
        Worded{"ChineseTouch", "ChineseSimplified", ControlScheme::Touch, "{Zoom}", "悬挂按钮"},
        Worded{"KoreanSpace", "Korean", ControlScheme::Keyboard, "{Jump}", "스페이스 바"},
        Worded{"FrenchLayout", "French", ControlScheme::Gamepad, "{controls}",
               "Se déplacer: Stick gauche\nRegarder: Stick droit\nSauter: A\nCourir / élan: "
               "X\nS'accroupir / glisser: B\nPause: Start"}),
    testing_support::CaseName<Worded>);

// A language chosen while a hint is up fills its text with the new words,
// and only a new language counts as a change.
TEST(ControlLabelsLanguageTest, ALanguageSwitchRewordsTheFilledHint) {
    app::ControlLabels labels = Labels();
    const platform::StringTable russian = Table("Russian");
    const platform::StringTable german = Table("German");
    ASSERT_TRUE(labels.Follow("Russian", russian));
    // Taken after the first Follow, so the repeated Russian call has to leave this number alone
    // and the German one has to change it. Only inequality is checked, so the size of the step is
    // free.
    const uint32_t revision = labels.Revision();
    EXPECT_FALSE(labels.Follow("Russian", russian));
    EXPECT_EQ(labels.Revision(), revision);
    // The result of Find is dereferenced at once, so the tables must hold these hint keys.
    EXPECT_EQ(labels.Expand(*russian.Find("hint_intro_Jump"), ControlScheme::Keyboard),
              "Нажмите Пробел, чтобы перепрыгнуть разрыв");

    ASSERT_TRUE(labels.Follow("German", german));
    EXPECT_NE(labels.Revision(), revision);
    EXPECT_EQ(labels.Expand(*german.Find("hint_intro_Run"), ControlScheme::Keyboard),
              "Halte Umschalt links gedrückt, um zu rennen");
    // The scheme is passed with each call and is not kept in the labels, so the same object can
    // answer for keyboard and touch in turn.
    EXPECT_EQ(labels.Expand(*german.Find("hint_intro_Jump"), ControlScheme::Touch),
              "Drück Sprungtaste, um über die Lücke zu springen");
}

// The touch buttons' faces speak the language of the hints that name them;
// a face without a word, and every face before a language, reads as given.
TEST(ControlLabelsLanguageTest, TouchButtonFacesFollowTheLanguage) {
    app::ControlLabels labels = Labels();
    const std::string run = "Run";
    const std::string other = "Fire";
    EXPECT_EQ(labels.ButtonFace(run), "Run");
    ASSERT_TRUE(labels.Follow("Russian", Table("Russian")));
    EXPECT_EQ(labels.ButtonFace(run), "Бег");
    EXPECT_EQ(labels.ButtonFace(std::string("Slide")), "Подкат");
    EXPECT_EQ(labels.ButtonFace(other), "Fire");
    // Goes from Russian straight to Korean. The look-up starts from the face as given, so the same
    // "Run" yields the Korean word and not something built on the Russian one.
    ASSERT_TRUE(labels.Follow("Korean", Table("Korean")));
    EXPECT_EQ(labels.ButtonFace(run), "달리기");
}

// A table without the words (an old or broken file) keeps the English ones.
TEST(ControlLabelsLanguageTest, AMissingWordStaysEnglish) {
    app::ControlLabels labels = Labels();
    platform::StringTable partial;
    // The table has a single word, for the space key. {Jump} therefore takes "Spacja", while both
    // the key name and the joining "or" in {Crouch} fall back to English, which shows that the
    // fallback works word by word.
    partial.Parse("key,text\ncontrol_space,Spacja\n", "partial.csv");
    labels.Follow("Polish", partial);
    EXPECT_EQ(labels.Expand("{Jump}, {Crouch}", ControlScheme::Keyboard), "Spacja, C or Left Ctrl");
}

SDL_Event Event(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    return event;
}

// The arguments are the event, whether touch emulation is on, and the scheme in use, and the
// result is the scheme to use next. Where a switch is expected the starting scheme differs from
// the result, so returning the old scheme unchanged would fail.
TEST(ControlSchemeTest, FollowsTheDeviceUsedLast) {
    using app::SchemeOfEvent;
    SDL_Event stick = Event(SDL_CONTROLLERAXISMOTION);
    stick.caxis.value = 200; // drift
    EXPECT_EQ(SchemeOfEvent(stick, false, ControlScheme::Keyboard), ControlScheme::Keyboard);
    // SDL axis values run from -32768 to 32767, so the 200 above is under 1 % of the way and this
    // is over 90 %. The negative sign shows that the distance from the centre counts, not the
    // direction.
    stick.caxis.value = -30000;
    EXPECT_EQ(SchemeOfEvent(stick, false, ControlScheme::Keyboard), ControlScheme::Gamepad);
    EXPECT_EQ(SchemeOfEvent(Event(SDL_CONTROLLERBUTTONDOWN), false, ControlScheme::Touch),
              ControlScheme::Gamepad);
    EXPECT_EQ(SchemeOfEvent(Event(SDL_FINGERDOWN), false, ControlScheme::Gamepad),
              ControlScheme::Touch);
    EXPECT_EQ(SchemeOfEvent(Event(SDL_KEYDOWN), false, ControlScheme::Touch),
              ControlScheme::Keyboard);
    EXPECT_EQ(SchemeOfEvent(Event(SDL_MOUSEMOTION), false, ControlScheme::Gamepad),
              ControlScheme::Keyboard);
    // A finger's mouse echo does not switch back to the keyboard.
    SDL_Event echo = Event(SDL_MOUSEBUTTONDOWN);
    // SDL marks mouse events that it makes from touches with this id. Without that distinction a
    // tap would select touch and its echo would select the keyboard right after.
    echo.button.which = SDL_TOUCH_MOUSEID;
    EXPECT_EQ(SchemeOfEvent(echo, false, ControlScheme::Touch), ControlScheme::Touch);
    // With touch emulation the mouse is the finger.
    EXPECT_EQ(SchemeOfEvent(Event(SDL_MOUSEBUTTONDOWN), true, ControlScheme::Keyboard),
              ControlScheme::Touch);
    // An event that tells nothing about a device must hand back the scheme it was given.
    EXPECT_EQ(SchemeOfEvent(Event(SDL_WINDOWEVENT), false, ControlScheme::Gamepad),
              ControlScheme::Gamepad);
}

} // namespace
