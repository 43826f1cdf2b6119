/*
 * Drives the widgets the way game code and players do and compares both the resulting state and
 * what the attached handlers saw. Widgets are built through the fixture's Make, handlers write to
 * a local counter or journal, and the journal is compared whole, so an extra notification fails a
 * test just as a missing one does. Rules that map one input to one result run as table rows
 * through parameterized suites, while rules that depend on an order of calls have a test of their
 * own. For widgets that hold a value, notifications stand for changes, not for calls to a setter.
 */
#include "UiFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PopupList.h"
#include "engine/ui/ScrollTextList.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include "support/CaseName.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace ui_test {
namespace {

using engine::GameObject;
using namespace engine::ui;

// --- button --------------------------------------------------------------

struct ClickCase {
    // Goes into the test's own name through CaseName as well as into failure output, and
    // GoogleTest needs the generated names to be distinct within a suite.
    const char* name;
    bool interactable;
    bool enabled;
    bool active;
    bool parentActive;
    bool clicks;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// row type. Without it a failure would print the row as raw bytes.
void PrintTo(const ClickCase& row, std::ostream* os) {
    *os << row.name;
}

class ButtonClick : public UiFixture, public testing::WithParamInterface<ClickCase> {};

// The return value and the handler count are checked separately, since a click could report
// success without running its handlers, or run them and report a refusal.
TEST_P(ButtonClick, RunsHandlersOnlyWhenPressable) {
    const ClickCase& row = GetParam();
    GameObject* parent = GameObject::Create("Panel");
    Button* button = Make<Button>("Button", parent);
    int clicks = 0;
    button->AddClickHandler([&clicks] { ++clicks; });
    button->SetInteractable(row.interactable);
    button->SetEnabled(row.enabled);
    button->GetGameObject()->SetActive(row.active);
    // Hiding the parent leaves the button's own active flag at true, so this row passes only if
    // the button looks at its whole chain of parents.
    parent->SetActive(row.parentActive);

    EXPECT_EQ(button->Click(), row.clicks);
    EXPECT_EQ(clicks, row.clicks ? 1 : 0);
}

// Each refusing row turns off exactly one of the four conditions, so a failure points straight at
// the condition that was not looked at.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonClick,
    testing::Values(ClickCase{"pressable", true, true, true, true, true},
                    ClickCase{"not interactable", false, true, true, true, false},
                    ClickCase{"component disabled", true, false, true, true, false},
                    ClickCase{"object hidden", true, true, false, true, false},
                    ClickCase{"parent hidden", true, true, true, false, false}),
    testing_support::CaseName<ClickCase>);

TEST_F(UiFixture, ButtonHandlerCanRemoveItselfDuringAClick) {
    Button* button = Make<Button>("Button");
    std::vector<std::string> journal;
    // Declared ahead of the handler because the lambda captures it by reference. It is assigned
    // once AddClickHandler returns, well before the first click runs the lambda.
    engine::Connection once;
    once = button->AddClickHandler([&] {
        journal.push_back("once");
        once.Disconnect();
    });
    // Removal happens while the handlers are being run, so this one must still get its turn in the
    // same click: the first click gives once and always, the second only always.
    button->AddClickHandler([&] { journal.push_back("always"); });
    button->Click();
    button->Click();
    EXPECT_EQ(journal, (std::vector<std::string>{"once", "always", "always"}));
}

TEST_F(UiFixture, ButtonTintFollowsInteractable) {
    Button* button = Make<Button>("Button");
    button->SetNormalColor(engine::Color::Cyan());
    EXPECT_EQ(button->GetTint(), engine::Color::Cyan());
    button->SetInteractable(false);
    // Compared with the button's own disabled colour, not a literal, so the default can change
    // without touching the test.
    EXPECT_EQ(button->GetTint(), button->GetDisabledColor());
}

// --- toggle --------------------------------------------------------------

TEST_F(UiFixture, ToggleNotifiesChangesAndPressNeedsInteractable) {
    Toggle* toggle = Make<Toggle>("Toggle");
    std::vector<bool> seen;
    toggle->AddChangeHandler([&seen](bool on) { seen.push_back(on); });
    // A fresh toggle is off, which is why this call leaves no entry in the journal.
    toggle->SetIsOn(false); // no change
    toggle->SetIsOn(true);
    EXPECT_TRUE(toggle->Press());
    toggle->SetInteractable(false);
    EXPECT_FALSE(toggle->Press());
    toggle->SetIsOn(true); // code still sets it
    // Changes the state silently: the last journal entry stays true although the toggle ends up
    // off.
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(toggle->IsOn());
}

// --- slider --------------------------------------------------------------

struct SliderCase {
    const char* name;
    float minValue;
    float maxValue;
    bool whole;
    float set;
    float expected;
    bool notified; // the value starts at minValue
};

void PrintTo(const SliderCase& row, std::ostream* os) {
    *os << row.name;
}

class SliderValue : public UiFixture, public testing::WithParamInterface<SliderCase> {};

TEST_P(SliderValue, ClampsRoundsAndNotifiesOnChange) {
    const SliderCase& row = GetParam();
    Slider* slider = Make<Slider>("Slider");
    slider->SetRange(row.minValue, row.maxValue);
    slider->SetWholeNumbers(row.whole);
    // Fixes the start value before the handler is attached. The journal then holds only what
    // SetValue causes, and notified means that the final value differs from minValue.
    slider->SetValueWithoutNotify(row.minValue);
    std::vector<float> seen;
    slider->AddChangeHandler([&seen](float v) { seen.push_back(v); });
    slider->SetValue(row.set);
    EXPECT_FLOAT_EQ(slider->GetValue(), row.expected);
    // Must be an ASSERT: going on with an empty journal would read seen[0] out of bounds.
    ASSERT_EQ(seen.size(), row.notified ? 1u : 0u);
    if (row.notified) {
        EXPECT_FLOAT_EQ(seen[0], row.expected);
    }
}

// NaN compares false with every number and unequal even to itself, so ordinary clamping and change
// checks can let it through. The row using it expects the minimum and no notification.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The comparison for a change comes after clamping and rounding: -1 clamps to 0 and 0.4 rounds to
// 0, both the start value, so neither notifies. Halves go to the even neighbour, so 2.5 gives 2
// where rounding away from zero would give 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, SliderValue,
    testing::Values(SliderCase{"inside the range", 0, 1, false, 0.3f, 0.3f, true},
                    SliderCase{"above the maximum", 0, 1, false, 5, 1, true},
                    SliderCase{"below the minimum is no change", 0, 1, false, -1, 0, false},
                    SliderCase{"same value is no change", 0, 3, false, 0, 0, false},
                    SliderCase{"a range below zero", -3, 3, false, -2, -2, true},
                    SliderCase{"whole numbers round halves to even", 0, 10, true, 2.5f, 2, true},
                    SliderCase{"whole numbers round", 0, 10, true, 3.6f, 4, true},
                    SliderCase{"rounding back to the start is no change", 0, 10, true, 0.4f, 0,
                               false},
                    SliderCase{"not a number reads the minimum", 1, 2, false, kNaN, 1, false}),
    testing_support::CaseName<SliderCase>);

TEST_F(UiFixture, SliderRangeChangeMovesTheValueAndNormalizedFollows) {
    Slider* slider = Make<Slider>("Slider");
    slider->SetRange(0, 10);
    slider->SetValue(8);
    std::vector<float> seen;
    slider->AddChangeHandler([&seen](float v) { seen.push_back(v); });
    // Shrinking the range pulls the value from 8 to 4 and counts as a change. The normalized value
    // is then 4 / 4 = 1, and setting 0.25 gives 0.25 * 4 = 1, hence the journal of 4 and 1.
    slider->SetRange(0, 4);
    EXPECT_FLOAT_EQ(slider->GetValue(), 4);
    EXPECT_FLOAT_EQ(slider->GetNormalizedValue(), 1);
    slider->SetNormalizedValue(0.25f);
    EXPECT_FLOAT_EQ(slider->GetValue(), 1);
    EXPECT_EQ(seen, (std::vector<float>{4, 1}));
    slider->SetInteractable(false);
    // A drag is player input and is refused here; had it been taken, the value would be 2.
    EXPECT_FALSE(slider->DragTo(0.5f));
    EXPECT_FLOAT_EQ(slider->GetValue(), 1);
}

// --- dropdown and popup list -----------------------------------------------

TEST_F(UiFixture, DropdownClampsShowsTheCaptionAndNotifiesChanges) {
    Dropdown* dropdown = Make<Dropdown>("Dropdown");
    Text* caption = Make<Text>("Label", dropdown->GetGameObject());
    dropdown->SetCaptionText(caption);
    dropdown->SetOptions({"5", "4", "3", "2"});
    EXPECT_EQ(caption->GetText(), "5");
    std::vector<int> seen;
    dropdown->AddChangeHandler([&seen](int v) { seen.push_back(v); });

    // SetValue clamps while Select refuses: 9 becomes 3, the last index of four options, but
    // Select(4), one past the end, returns false and changes nothing.
    dropdown->SetValue(9);
    EXPECT_EQ(dropdown->GetValue(), 3);
    EXPECT_EQ(caption->GetText(), "2");
    EXPECT_FALSE(dropdown->Select(4));
    EXPECT_FALSE(dropdown->Select(-1));
    EXPECT_TRUE(dropdown->Select(1));
    dropdown->SetValue(1); // unchanged
    // With one option left the value has to fall from 1 to 0. The caption follows, but the change
    // handler is not told, so the journal ends at 1.
    dropdown->SetOptions({"only"});
    EXPECT_EQ(dropdown->GetValue(), 0);
    EXPECT_EQ(caption->GetText(), "only");
    dropdown->ClearOptions();
    EXPECT_EQ(dropdown->GetCaption(), "");
    EXPECT_EQ(seen, (std::vector<int>{3, 1}));
}

TEST_F(UiFixture, PopupListKeepsTheValueTextAndAcceptsAnyText) {
    PopupList* list = Make<PopupList>("Levels");
    Text* label = Make<Text>("Label", list->GetGameObject());
    list->SetTextLabel(label);
    list->SetItems({"Roof", "Office"});
    std::vector<std::string> seen;
    // The value is text kept apart from the items, so it must survive this handler emptying the
    // very list it was picked from: GetValue still returns Office after Select(1).
    list->AddChangeHandler([&](const std::string& v) {
        seen.push_back(v);
        list->SetItems({}); // handlers may change the list they came from
    });
    EXPECT_TRUE(list->Select(1));
    EXPECT_EQ(list->GetValue(), "Office");
    EXPECT_EQ(label->GetText(), "Office");
    EXPECT_FALSE(list->Select(0)); // the handler emptied the items
    // Text that matches no item is accepted with index -1. The repeat is no change and adds no
    // entry.
    list->SetValue("Nowhere");
    list->SetValue("Nowhere");
    EXPECT_EQ(list->GetIndex(), -1);
    EXPECT_EQ(seen, (std::vector<std::string>{"Office", "Nowhere"}));
}

// --- input field -----------------------------------------------------------

struct InputCase {
    const char* name;
    int limit;
    bool multiLine;
    const char* input;
    const char* expected;
};

void PrintTo(const InputCase& row, std::ostream* os) {
    *os << row.name;
}

class InputFieldText : public UiFixture, public testing::WithParamInterface<InputCase> {};

TEST_P(InputFieldText, AppliesTheLineRuleAndTheLimit) {
    const InputCase& row = GetParam();
    InputField* field = Make<InputField>("Input");
    // Both rules are in place before the text arrives, so SetText is the call that applies them. A
    // limit of 0 means no limit.
    field->SetMultiLine(row.multiLine);
    field->SetCharacterLimit(row.limit);
    field->SetText(row.input);
    EXPECT_EQ(field->GetText(), row.expected);
}

// Limit 2 keeps two Chinese characters, six bytes in UTF-8, where counting bytes would cut inside
// the first one. The order of the rules shows in the last row: dropping the break first gives abcd
// and then abc, while cutting first would leave only ab.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputFieldText,
    testing::Values(InputCase{"no limit", 0, false, "hello", "hello"},
                    InputCase{"cut at the limit", 3, false, "hello", "hel"},
                    InputCase{"limit counts characters not bytes", 2, false, "跑酷 #57", "跑酷"},
                    InputCase{"one line drops line breaks", 0, false, "a\nb\r\nc", "abc"},
                    InputCase{"several lines keep them", 0, true, "a\nb", "a\nb"},
                    InputCase{"breaks are dropped before the limit counts", 3, false, "a\nbcd",
                              "abc"}),
    testing_support::CaseName<InputCase>);

TEST_F(UiFixture, InputFieldTypingNeedsFocusAndALineBreakSubmits) {
    InputField* field = Make<InputField>("Input");
    std::vector<std::string> changes;
    std::vector<std::string> submits;
    field->AddChangeHandler([&](const std::string& t) { changes.push_back(t); });
    field->AddSubmitHandler([&](const std::string& t) { submits.push_back(t); });

    EXPECT_FALSE(field->Type("x")); // no focus yet
    ASSERT_TRUE(field->ActivateInputField());
    EXPECT_TRUE(field->Type("h酷"));
    EXPECT_TRUE(field->Backspace()); // a whole character, not one byte
    // Only the text before the break is typed; the break submits hi and the rest is thrown away.
    // Changes are reported once per call, not once per character.
    EXPECT_TRUE(field->Type("i\nignored"));
    EXPECT_EQ(field->GetText(), "hi");
    EXPECT_EQ(changes, (std::vector<std::string>{"h酷", "h", "hi"}));
    EXPECT_EQ(submits, (std::vector<std::string>{"hi"}));
}

TEST_F(UiFixture, InputFieldLosesFocusWhenNotInteractableOrHidden) {
    InputField* field = Make<InputField>("Input");
    int submits = 0;
    field->AddSubmitHandler([&](const std::string&) { ++submits; });
    ASSERT_TRUE(field->ActivateInputField());
    field->SetInteractable(false);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_FALSE(field->ActivateInputField());
    EXPECT_FALSE(field->Submit());
    field->SetInteractable(true);
    // Takes focus again so that hiding the object is tested as a cause of its own.
    ASSERT_TRUE(field->ActivateInputField());
    field->GetGameObject()->SetActive(false);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_FALSE(field->Submit());
    field->GetGameObject()->SetActive(true);
    // Nothing gave the focus back after the object was shown, so Submit depends on the field being
    // interactable and active, not on focus.
    EXPECT_TRUE(field->Submit());
    EXPECT_EQ(submits, 1);
}

TEST_F(UiFixture, InputFieldShowsPlaceholderOnlyWhenEmptyAndMasksPasswords) {
    InputField* field = Make<InputField>("Password");
    Text* shown = Make<Text>("Text", field->GetGameObject());
    Text* placeholder = Make<Text>("Placeholder", field->GetGameObject());
    field->SetTextComponent(shown);
    field->SetPlaceholder(placeholder);
    field->SetPassword(true);
    EXPECT_TRUE(placeholder->IsEnabled());
    // Four characters in eight UTF-8 bytes: the mask shows one star for each character, and
    // GetText still returns the real text.
    field->SetText("密码12");
    EXPECT_FALSE(placeholder->IsEnabled());
    EXPECT_EQ(shown->GetText(), "****");
    EXPECT_EQ(field->GetText(), "密码12");
    // Changed while hidden. The field only switches the placeholder's enabled flag, so this
    // wording must still be there when the text is emptied again.
    placeholder->SetText("Error");
    field->SetText("");
    EXPECT_TRUE(placeholder->IsEnabled());
    EXPECT_EQ(placeholder->GetText(), "Error");
}

// --- scrolling text list -------------------------------------------------------

TEST_F(UiFixture, ScrollTextListDropsTheOldestAndKeepsTheViewWhenScrolled) {
    ScrollTextList* list = Make<ScrollTextList>("Chat");
    list->SetMaxLines(3);
    for (const char* line : {"a", "b", "c", "d", "e"}) {
        list->Add(line);
    }
    ASSERT_EQ(list->GetLineCount(), 3u);
    EXPECT_EQ(list->GetLine(0), "c");
    EXPECT_EQ(list->GetLine(2), "e");
    EXPECT_EQ(list->GetScrollOffset(), 0); // follows new lines

    // The offset counts lines back from the newest. At 1 the view ends at d; adding f drops c and
    // leaves d, e, f, so d is now two lines back and the offset must grow to 2. That is also the
    // furthest possible with three lines, so scrolling by 10 more changes nothing.
    list->ScrollBy(1);
    list->Add("f"); // same line stays in view
    EXPECT_EQ(list->GetScrollOffset(), 2);
    list->ScrollBy(10);
    EXPECT_EQ(list->GetScrollOffset(), 2);
    list->ScrollBy(-10);
    EXPECT_EQ(list->GetScrollOffset(), 0);

    // A smaller limit trims the lines already held, oldest first, without waiting for the next
    // Add.
    list->SetMaxLines(1);
    EXPECT_EQ(list->GetLine(0), "f");
    list->Clear();
    EXPECT_EQ(list->GetLineCount(), 0u);
}

} // namespace
} // namespace ui_test
