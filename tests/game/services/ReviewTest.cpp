/*
 * Checks the review window and the consent panel through the links they open, which UrlOpener
 * records. Star buttons pass their number to the review component, which colours the stars, picks
 * the caption and decides whether PressFeedback opens the store page or a mail link. The mail link
 * is compared with text escaped by a separate helper, so a mistake in the game's escaper cannot
 * hide in the expected value. The recorded links are global, so the fixture clears them before and
 * after each test.
 */
#include "AdsFixture.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/services/ReviewSystem.h"
#include "platform/DeviceInfo.h"
#include "platform/UrlOpener.h"

#include <cstdio>
#include <string>

namespace services_test {
namespace {

using engine::GameObject;

// Written apart from the game's escaper: bytes outside the unreserved set as
// %XX, spaces as %20 (what form encoding then "+" -> "%20" amounts to).
std::string IndependentEscape(std::string_view text) {
    std::string out;
    // Unsigned, because bytes above 127 would be negative in a signed char and would print as more
    // than two hex digits.
    for (const unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            // Room for the percent sign, two hex digits and the terminating zero.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

class ReviewTest : public AdsFixture {
protected:
    // The list must start empty, since the tests expect exactly one entry after a single press.
    ReviewTest() { platform::UrlOpener::ClearRecorded(); }
    ~ReviewTest() override { platform::UrlOpener::ClearRecorded(); }

    void Build() {
        GameObject* window = GameObject::Create("Review");
        review = window->AddComponent<game::reviewSistem>();
        review->storePageUrl = "https://store.example.com/skyvault";
        review->feedbackAddress = "feedback@example.com";
        for (int i = 1; i <= 5; ++i) {
            GameObject* star = GameObject::Create("Star", window->GetTransform());
            review->stars.emplace_back(star->AddComponent<engine::ui::Image>());
            auto* button = star->AddComponent<game::ButtonStar>();
            button->rew = review;
            // Star numbers start at 1 while the vector starts at 0, so star n is found at
            // buttons[n - 1].
            button->number = i;
            buttons.push_back(button);
        }
        GameObject* action = GameObject::Create("Action", window->GetTransform());
        action->SetActive(false);
        review->btn = action;
        review->btnText = action->AddComponent<engine::ui::Text>();
        // The window runs one frame with all its references set. The test of the star table then
        // finds showReview stored as 1.
        Frames(1);
    }
    int RedStars() const {
        int red = 0;
        for (const auto& star : review->stars) {
            red += star->GetColor() == engine::Color{1, 0, 0, 1} ? 1 : 0;
        }
        return red;
    }

    game::reviewSistem* review = nullptr;
    std::vector<game::ButtonStar*> buttons;
};

TEST_F(ReviewTest, StarTableDecidesColoursCaptionAndAction) {
    Build();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("showReview"), 1);
    struct Case {
        std::vector<int> presses;
        int red;
        const char* caption;
        bool store;
    };
    // One and two stars lead to the mail link, three to five to the store. The cases share one
    // window, so lower ratings after higher ones also show that surplus stars lose their red: 5
    // then 2 leaves two.
    for (const Case& c :
         {Case{{2, 4}, 4, "Rate us to be better", true}, Case{{1}, 1, "Send us an email", false},
          Case{{5, 2}, 2, "Send us an email", false}, Case{{3}, 3, "Rate us to be better", true},
          Case{{4, 5}, 5, "Rate us :)", true}}) {
        SCOPED_TRACE(c.red);
        platform::UrlOpener::ClearRecorded();
        for (const int n : c.presses) {
            buttons[static_cast<size_t>(n - 1)]->Press();
        }
        EXPECT_EQ(RedStars(), c.red);
        EXPECT_TRUE(review->btn->ActiveSelf());
        EXPECT_EQ(review->btnText->GetText(), c.caption);
        review->PressFeedback();
        ASSERT_EQ(platform::UrlOpener::Recorded().size(), 1u);
        const std::string& opened = platform::UrlOpener::Recorded().front();
        // rfind with position 0 tests just the start of the string, so this is a prefix check.
        EXPECT_EQ(opened.rfind(c.store ? "https://store.example.com/" : "mailto:", 0), 0u)
            << opened;
    }
}

TEST_F(ReviewTest, OutOfRangeStarsChangeNothing) {
    Build();
    for (const int n : {0, 6, -1}) {
        // Set directly because the buttons only carry 1 to 5. The action button must stay hidden
        // and no star may turn red.
        review->starNumber = n;
        review->ButtonPress();
        EXPECT_FALSE(review->btn->ActiveSelf());
        EXPECT_EQ(RedStars(), 0);
    }
}

TEST_F(ReviewTest, FeedbackMailIsEscapedAsOneLink) {
    Build();
    const std::string body = "Please Enter your message here\n\n\n\n________\n\nPlease Do Not "
                             "Modify This\n\nModel: " +
                             platform::DeviceInfo::Model() +
                             "\n\nOS: " + platform::DeviceInfo::OperatingSystem() + "\n\n________";
    const std::string link = review->FeedbackLink();
    // The address goes in as it is, while the body is escaped, so its line breaks become %0A and
    // its spaces %20.
    EXPECT_EQ(link, "mailto:feedback@example.com?subject=Skyvault%20Feedback&body=" +
                        IndependentEscape(body));
    EXPECT_EQ(link.find(' '), std::string::npos);
    EXPECT_EQ(link.find('\n'), std::string::npos);
    struct Case {
        const char* text;
        const char* escaped;
    };
    // A literal plus must become %2B, or it could be read back as a space. Letters outside ASCII
    // are escaped byte by byte in UTF-8, so "Ł" gives %C5%81. A null expectation means the
    // helper's result is used.
    for (const Case c :
         {Case{"a b", "a%20b"}, Case{"line\nbreak", "line%0Abreak"}, Case{"1+1", "1%2B1"},
          Case{"Pixel 7 (arm64); \"x\"", nullptr}, Case{"Łódź", "%C5%81%C3%B3d%C5%BA"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(game::MyEscapeURL(c.text), c.escaped ? c.escaped : IndependentEscape(c.text));
    }
    // One star selects the mail branch, so PressFeedback must open the very link checked above.
    review->starNumber = 1;
    review->PressFeedback();
    ASSERT_EQ(platform::UrlOpener::Recorded().size(), 1u);
    EXPECT_EQ(platform::UrlOpener::Recorded().front(), link);
}

TEST_F(ReviewTest, ConsentPanelUntilThePolicyIsAccepted) {
    struct Case {
        const char* stored; // nullptr: nothing stored
        bool shown;
    };
    // Only the presence of the key counts. A stored 0, or even a string, hides the panel just as 1
    // does.
    for (const Case c :
         {Case{nullptr, true}, Case{"1", false}, Case{"0", false}, Case{"text", false}}) {
        SCOPED_TRACE(c.stored ? c.stored : "absent");
        engine::PlayerPrefs::DeleteAll();
        if (c.stored != nullptr) {
            if (std::string(c.stored) == "text") {
                engine::PlayerPrefs::SetString("GDPR", "yes");
            } else {
                engine::PlayerPrefs::SetInt("GDPR", std::stoi(c.stored));
            }
        }
        GameObject* panel = GameObject::Create("Consent");
        panel->SetActive(false);
        GameObject* holder = GameObject::Create("Gdpr");
        // Kept inactive while the fields are set. Enabling it below runs the check, which needs
        // the panel reference by then.
        holder->SetActive(false);
        auto* gdpr = holder->AddComponent<game::AcceptGDPR>();
        gdpr->gdprPanel = panel;
        gdpr->policyUrl = "https://example.com/privacy";
        holder->SetActive(true);
        // No frame is run in between, so the panel has to be right as soon as the holder is
        // enabled.
        EXPECT_EQ(panel->ActiveSelf(), c.shown);
        if (c.shown) {
            gdpr->OpenPolicy();
            EXPECT_EQ(platform::UrlOpener::Recorded().back(), "https://example.com/privacy");
            gdpr->AcceptPolicy();
            EXPECT_FALSE(panel->ActiveSelf());
            EXPECT_EQ(engine::PlayerPrefs::GetInt("GDPR"), 1);
        }
    }
}

} // namespace
} // namespace services_test
