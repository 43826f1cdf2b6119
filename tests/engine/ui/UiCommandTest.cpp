/*
 * Runs UI commands written as JSON against live widgets and checks that they have the effect of a
 * player's input. A row's text goes through json::parse, becomes a UiCommand in ParseUiCommand and
 * is carried out by RunUiCommand. The widgets' handlers write notes to a journal, which shows the
 * effect of a good command and must stay empty for a refused one.
 */
#include "UiFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PopupList.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiCommand.h"

#include "support/CaseName.h"

#include <string>
#include <vector>

namespace ui_test {
namespace {

using engine::GameObject;
using nlohmann::json;
using namespace engine::ui;

struct CommandCase {
    const char* name;
    const char* command;
    bool ok;
    // Expected journal after it ran, or a fragment of the error.
    std::vector<std::string> journal;
    // Compared only when ok is false, so good rows leave it empty.
    const char* error;
};

void PrintTo(const CommandCase& row, std::ostream* os) {
    *os << row.name;
}

// UiFixture is already a testing::Test, so the row comes in through WithParamInterface alone.
class UiCommandRun : public UiFixture, public testing::WithParamInterface<CommandCase> {
protected:
    void SetUp() override {
        GameObject* canvas = GameObject::Create("Canvas");
        auto add = [canvas](const char* name) {
            return GameObject::Create(name, canvas->GetTransform());
        };
        add("Next")->AddComponent<Button>()->AddClickHandler([this] { Note("clicked"); });
        add("Locked")->AddComponent<Button>()->SetInteractable(false);
        add("Fps")->AddComponent<Toggle>()->AddChangeHandler(
            [this](bool on) { Note(on ? "on" : "off"); });
        auto* slider = add("Volume")->AddComponent<Slider>();
        // std::to_string gives six decimals, so 0.5 becomes 0.500000 and is cut to 0.50.
        slider->AddChangeHandler(
            [this](float v) { Note("volume " + std::to_string(v).substr(0, 4)); });
        auto* dropdown = add("Players")->AddComponent<Dropdown>();
        // Set before the handler is attached, so nothing raised by filling the options can reach
        // the journal.
        dropdown->SetOptions({"5", "4", "3"});
        // The handler gets the index, not the text: 2 stands for the option "3".
        dropdown->AddChangeHandler([this](int v) { Note("players " + std::to_string(v)); });
        auto* list = add("Levels")->AddComponent<PopupList>();
        list->SetItems({"Roof", "Office"});
        list->AddChangeHandler([this](const std::string& v) { Note("level " + v); });
        auto* input = add("Chat")->AddComponent<InputField>();
        input->AddSubmitHandler([this](const std::string& t) { Note("sent " + t); });
        // An inactive object must still be found by its path, so that the command fails because it
        // is not shown, not because it is missing.
        add("Hidden")->AddComponent<Button>()->GetGameObject()->SetActive(false);
    }
    void Note(std::string line) { journal.push_back(std::move(line)); }

    std::vector<std::string> journal;
};

TEST_P(UiCommandRun, ActsLikeAPlayer) {
    const CommandCase& row = GetParam();
    UiCommand command;
    std::string error;
    const bool parsed = ParseUiCommand(json::parse(row.command), command, error);
    // Running is skipped when parsing fails, so the text left in error comes from the step that
    // failed.
    const bool ok = parsed && RunUiCommand(command, error);
    EXPECT_EQ(ok, row.ok) << error;
    // Compared for failing rows too: a refused command must not have called a handler.
    EXPECT_EQ(journal, row.journal);
    if (!row.ok) {
        EXPECT_NE(error.find(row.error), std::string::npos) << error;
    }
}

// An object is given by its full path or by its name alone. In the raw string, the backslash and n
// of the typed line reach the JSON parser, which turns them into a newline; that newline sends the
// text, giving the note for hi. The submit row sends an untouched field, so nothing follows "sent
// ".
INSTANTIATE_TEST_SUITE_P(
    Cases, UiCommandRun,
    testing::Values(
        CommandCase{"click", R"({"click": "/Canvas/Next"})", true, {"clicked"}, ""},
        CommandCase{"click by name", R"({"click": "Next"})", true, {"clicked"}, ""},
        CommandCase{"press a toggle", R"({"press": "Fps"})", true, {"on"}, ""},
        CommandCase{
            "set a slider", R"({"set": "Volume", "value": 0.5})", true, {"volume 0.50"}, ""},
        CommandCase{
            "select by index", R"({"select": "Players", "value": 2})", true, {"players 2"}, ""},
        CommandCase{"select by item text",
                    R"({"select": "Levels", "value": "Office"})",
                    true,
                    {"level Office"},
                    ""},
        CommandCase{"type a line and send it",
                    R"({"type": "Chat", "value": "hi\n"})",
                    true,
                    {"sent hi"},
                    ""},
        CommandCase{"submit", R"({"submit": "Chat"})", true, {"sent "}, ""},
        CommandCase{"not interactable", R"({"click": "Locked"})", false, {}, "not interactable"},
        CommandCase{"hidden", R"({"click": "/Canvas/Hidden"})", false, {}, "not shown"},
        CommandCase{"no such object",
                    R"({"click": "/Canvas/Nope"})",
                    false,
                    {},
                    "no object '/Canvas/Nope'"},
        CommandCase{"wrong widget", R"({"click": "Fps"})", false, {}, "'Fps' has no Button"},
        CommandCase{"unknown item",
                    R"({"select": "Levels", "value": "Moon"})",
                    false,
                    {},
                    "not interactable"},
        CommandCase{"value of the wrong kind",
                    R"({"set": "Volume", "value": "loud"})",
                    false,
                    {},
                    "needs a number"},
        CommandCase{"not a command", R"({"jump": "Next"})", false, {}, "needs one of"},
        CommandCase{"path not a string", R"({"click": 3})", false, {}, "must be a string"}),
    testing_support::CaseName<CommandCase>);

} // namespace
} // namespace ui_test
