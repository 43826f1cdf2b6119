#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
namespace ui {
class Image;
class Text;
} // namespace ui
} // namespace engine

namespace game {

// The feedback link's escaping: web-form encoding of the UTF-8 bytes, then
// every "+" (a space by then) as "%20".
std::string MyEscapeURL(std::string_view url);

// The rating window: one to five stars; three or more lead to the store
// page, fewer to a prepared feedback mail.
class reviewSistem final : public engine::Component {
    PARKOUR_COMPONENT(reviewSistem, engine::Component)

public:
    std::vector<engine::Handle<engine::ui::Image>> stars;
    engine::Handle<engine::GameObject> btn;
    engine::Handle<engine::ui::Text> btnText;
    int starNumber = 0;
    // Release settings, from the scene.
    std::string storePageUrl;
    std::string feedbackAddress;

    static void Reflect(engine::reflect::TypeBuilder<reviewSistem>& type);

    void ButtonPress();
    void PressFeedback();
    void SendEmail();
    // The mail link SendEmail opens.
    std::string FeedbackLink() const;
    // The action button's caption for a star count (empty outside 1..5).
    static const char* CaptionFor(int stars);

private:
    void Start() override;
};

class ButtonStar final : public engine::Component {
    PARKOUR_COMPONENT(ButtonStar, engine::Component)

public:
    engine::Handle<reviewSistem> rew;
    int number = 1;

    static void Reflect(engine::reflect::TypeBuilder<ButtonStar>& type);

    void Press();
};

// The privacy-consent panel, shown at every start until the policy is accepted.
class AcceptGDPR final : public engine::Component {
    PARKOUR_COMPONENT(AcceptGDPR, engine::Component)

public:
    engine::Handle<engine::GameObject> gdprPanel;
    std::string policyUrl;

    static void Reflect(engine::reflect::TypeBuilder<AcceptGDPR>& type);

    void AcceptPolicy();
    void AcceptUpdate();
    void OpenPolicy();

private:
    void Awake() override;
};

} // namespace game
