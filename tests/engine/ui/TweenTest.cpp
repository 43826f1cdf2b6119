/*
 * Checks that a UiTween scales its object down to 0 and hides it on closing, scales it back up to
 * 1 on opening, and reports the end through handlers. The fixture's window starts open; tests
 * start a move, tick whole frames, then compare scale, active state and the journal of handler
 * calls.
 */
#include "UiFixture.h"

#include "engine/time/Time.h"
#include "engine/ui/UiTween.h"

#include "support/CaseName.h"

namespace ui_test {
namespace {

using engine::GameObject;
using engine::ui::UiTween;

// Frames of 1/64 s and a 0.25 s tween: 16 frames, exactly, in binary floats.
constexpr double kTweenFrame = 1.0 / 64.0;
constexpr float kDuration = 0.25f;

class TweenTest : public UiFixture {
protected:
    void SetUp() override {
        tween = Make<UiTween>("Window");
        tween->SetDuration(kDuration);
        tween->AddOpenedHandler([this] { journal.push_back("opened"); });
        tween->AddClosedHandler([this] { journal.push_back("closed"); });
    }
    // Pause and time scale are static engine state, so a test that sets them could otherwise
    // affect the next one.
    void TearDown() override {
        engine::Time::SetPaused(false);
        engine::Time::SetTimeScale(1);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            runtime.Tick(kTweenFrame);
        }
    }
    float Scale() const { return tween->GetTransform()->GetLocalScale().x; }
    bool Active() const { return tween->GetGameObject()->ActiveSelf(); }

    UiTween* tween = nullptr;
    std::vector<std::string> journal;
};

struct ClockCase {
    const char* name;
    bool paused;
    float timeScale;
};

void PrintTo(const ClockCase& row, std::ostream* os) {
    *os << row.name;
}

// TweenTest already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class TweenClock : public TweenTest, public testing::WithParamInterface<ClockCase> {};

// If the tween followed the time scale, a scale of 0.25 would need 64 frames instead of 16, and a
// scale of 0 would never finish.
TEST_P(TweenClock, RunsInUnscaledTime) {
    engine::Time::SetPaused(GetParam().paused);
    engine::Time::SetTimeScale(GetParam().timeScale);
    tween->Close(); // starts open: a full close first
    Frames(8);
    EXPECT_FLOAT_EQ(Scale(), 0.5f);
    EXPECT_TRUE(Active());
    Frames(8);
    EXPECT_FLOAT_EQ(Scale(), 0.0f);
    EXPECT_FALSE(Active());

    tween->Open();
    EXPECT_TRUE(Active());
    EXPECT_FLOAT_EQ(Scale(), 0.0f);
    Frames(4);
    EXPECT_FLOAT_EQ(Scale(), 0.25f);
    // Frame 15 of 16: still moving, and the next one ends it exactly.
    Frames(11);
    EXPECT_TRUE(tween->IsAnimating());
    Frames(1);
    EXPECT_FALSE(tween->IsAnimating());
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"closed", "opened"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, TweenClock,
                         testing::Values(ClockCase{"running game", false, 1},
                                         ClockCase{"global pause", true, 1},
                                         ClockCase{"time scale zero", false, 0},
                                         ClockCase{"slow motion", false, 0.25f}),
                         testing_support::CaseName<ClockCase>);

TEST_F(TweenTest, ReversingMidwayContinuesFromTheCurrentScale) {
    tween->Close();
    Frames(4); // 0.75
    EXPECT_FALSE(tween->IsOpen());
    tween->Open();
    EXPECT_TRUE(tween->IsOpen());
    EXPECT_FLOAT_EQ(Scale(), 0.75f);
    // Only the missing 0.25 is left to travel, which takes 4 frames, not a full 16. The close
    // never ended, so no closed call is expected.
    Frames(4);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    EXPECT_FALSE(tween->IsAnimating());
    EXPECT_EQ(journal, (std::vector<std::string>{"opened"}));
}

TEST_F(TweenTest, OpenCloseTogglesAndRepeatsAreIgnored) {
    tween->Open(); // already open
    EXPECT_FALSE(tween->IsAnimating());
    tween->OpenClose();
    // Must not restart the move: 16 frames from the first call still finish it.
    tween->Close(); // already closing
    Frames(16);
    EXPECT_FALSE(Active());
    tween->OpenClose();
    Frames(16);
    EXPECT_TRUE(tween->IsOpen());
    EXPECT_EQ(journal, (std::vector<std::string>{"closed", "opened"}));
}

TEST_F(TweenTest, ADisabledTweenJumpsToTheEnd) {
    tween->SetEnabled(false);
    tween->Close();
    // Checked without a tick: the end state must be reached within the call itself.
    EXPECT_FALSE(Active());
    EXPECT_FLOAT_EQ(Scale(), 0.0f);
    tween->Open();
    EXPECT_TRUE(Active());
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"closed", "opened"}));
}

TEST_F(TweenTest, ShownByOtherCodeAfterACloseShowsWhole) {
    tween->Close();
    Frames(16);
    tween->GetGameObject()->SetActive(true);
    // The close left the scale at 0, so showing the object must restore it or the window would be
    // active but invisible.
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    EXPECT_TRUE(tween->IsOpen());
}

TEST_F(TweenTest, HiddenByItsParentMidwayEndsQuietly) {
    GameObject* parent = GameObject::Create("Panel");
    tween->GetTransform()->SetParent(parent->GetTransform());
    tween->Close();
    Frames(4);
    parent->SetActive(false);
    // The window's own flag is cleared as well, so it stays hidden when the parent is shown again.
    EXPECT_FALSE(Active());
    EXPECT_FALSE(tween->IsAnimating());
    parent->SetActive(true);
    EXPECT_FALSE(tween->GetGameObject()->ActiveInHierarchy());
    EXPECT_TRUE(journal.empty());
}

TEST_F(TweenTest, AClosedHandlerMayOpenAgain) {
    // A page turn: close, swap the picture, open.
    tween->AddClosedHandler([this] { tween->Open(); });
    tween->Close();
    Frames(16);
    // The handler ran as the close ended, and its Open must not be undone by the tween hiding the
    // object afterwards.
    EXPECT_TRUE(Active());
    EXPECT_TRUE(tween->IsOpen());
    Frames(16);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"closed", "opened"}));
}

} // namespace
} // namespace ui_test
