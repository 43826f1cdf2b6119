/*
 * Turns a star rating into either a store visit or a prepared feedback mail, and handles the
 * privacy-consent panel. A ButtonStar writes its number into the rating window and calls
 * ButtonPress, which colours the stars and reveals the action button; PressFeedback then picks the
 * destination from the same number. Consent and the review flag are kept in the preferences.
 */
#include "game/services/ReviewSystem.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/HandleCodec.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/DeviceInfo.h"
#include "platform/UrlOpener.h"
#include "platform/WebFormEscape.h"

namespace game {

namespace {
constexpr engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr engine::Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};
constexpr const char* kSubject = "Skyvault Feedback";
} // namespace

std::string MyEscapeURL(std::string_view url) {
    return platform::EscapeUrl(url);
}

void reviewSistem::Reflect(engine::reflect::TypeBuilder<reviewSistem>& type) {
    type.Field("stars", &reviewSistem::stars)
        .Field("btn", &reviewSistem::btn)
        .Field("btnText", &reviewSistem::btnText)
        .Field("storePageUrl", &reviewSistem::storePageUrl)
        .Field("feedbackAddress", &reviewSistem::feedbackAddress);
}

void reviewSistem::Start() {
    engine::PlayerPrefs::SetInt("showReview", 1);
}

// One and two stars announce the mail, three and four ask for a rating, five has its own text. The
// split after two must match PressFeedback, or the caption would promise the wrong action.
const char* reviewSistem::CaptionFor(int count) {
    if (count < 1 || count > 5) {
        return "";
    }
    if (count <= 2) {
        return "Send us an email";
    }
    return count == 5 ? "Rate us :)" : "Rate us to be better";
}

// Expects starNumber to be set already; a value outside 1 to 5 leaves the window unchanged.
void reviewSistem::ButtonPress() {
    if (starNumber < 1 || starNumber > 5) {
        return;
    }
    for (size_t i = 0; i < stars.size(); ++i) {
        if (engine::ui::Image* star = stars[i].Get()) {
            // Indices start at 0, so a rating of 3 paints stars 0, 1 and 2 red and the remaining
            // ones grey.
            star->SetColor(static_cast<int>(i) < starNumber ? kRed : kGrey);
        }
    }
    // The action button is revealed only here, once a valid rating exists.
    if (engine::GameObject* button = btn.Get()) {
        button->SetActive(true);
    }
    if (engine::ui::Text* text = btnText.Get()) {
        text->SetText(CaptionFor(starNumber));
    }
}

void reviewSistem::PressFeedback() {
    if (starNumber > 2) {
        platform::UrlOpener::Open(storePageUrl);
    } else {
        SendEmail();
    }
}

// Subject and body are escaped separately, so their spaces and line breaks survive while the "?"
// and "&" between the fields keep their meaning in the link.
std::string reviewSistem::FeedbackLink() const {
    const std::string body = "Please Enter your message here\n\n\n\n________\n\nPlease Do Not "
                             "Modify This\n\nModel: " +
                             platform::DeviceInfo::Model() +
                             "\n\nOS: " + platform::DeviceInfo::OperatingSystem() + "\n\n________";
    return "mailto:" + feedbackAddress + "?subject=" + MyEscapeURL(kSubject) +
           "&body=" + MyEscapeURL(body);
}

void reviewSistem::SendEmail() {
    // Handed to the opener as one argument; no shell ever sees it.
    platform::UrlOpener::Open(FeedbackLink());
}

void ButtonStar::Reflect(engine::reflect::TypeBuilder<ButtonStar>& type) {
    type.Field("rew", &ButtonStar::rew).Field("number", &ButtonStar::number);
}

void ButtonStar::Press() {
    if (reviewSistem* window = rew.Get()) {
        // The number has to be stored first, because ButtonPress takes the rating from the window.
        window->starNumber = number;
        window->ButtonPress();
    }
}

void AcceptGDPR::Reflect(engine::reflect::TypeBuilder<AcceptGDPR>& type) {
    type.Field("gdprPanel", &AcceptGDPR::gdprPanel).Field("policyUrl", &AcceptGDPR::policyUrl);
}

void AcceptGDPR::Awake() {
    // Only the key's presence counts, not its value; AcceptPolicy creates the key and so keeps the
    // panel closed on later starts.
    if (!engine::PlayerPrefs::HasKey("GDPR")) {
        if (engine::GameObject* panel = gdprPanel.Get()) {
            panel->SetActive(true);
        }
    }
}

void AcceptGDPR::AcceptPolicy() {
    engine::PlayerPrefs::SetInt("GDPR", 1);
    if (engine::GameObject* panel = gdprPanel.Get()) {
        panel->SetActive(false);
    }
}

void AcceptGDPR::AcceptUpdate() {
    engine::PlayerPrefs::SetInt("update", 1);
}

void AcceptGDPR::OpenPolicy() {
    platform::UrlOpener::Open(policyUrl);
}

} // namespace game
