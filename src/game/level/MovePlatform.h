#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

namespace game {

// A moving platform: eases its local position toward endPos, covering the
// fraction (frame duration x speed) of the remaining way each frame, from
// its start and again on every OpenClosePlatform().
class MovePlatform final : public engine::Component {
    PARKOUR_COMPONENT(MovePlatform, engine::Component)

public:
    engine::Vector3 endPos; // local position
    float speed = 1.0f;
    bool move = false;

    static void Reflect(engine::reflect::TypeBuilder<MovePlatform>& type);
    void OpenClosePlatform();

private:
    void Start() override;
    engine::Sequence Movement();

    engine::SequenceHandle m_Movement;
};

// A pressure button: entering it sends the platform on its way; while
// something stays on it the button sinks toward endPos.
class ButtonTrigger final : public engine::Component {
    PARKOUR_COMPONENT(ButtonTrigger, engine::Component)

public:
    engine::Handle<MovePlatform> platform;
    engine::Handle<engine::GameObject> button;
    float speed = 0.1f;
    engine::Vector3 endPos; // world position

    static void Reflect(engine::reflect::TypeBuilder<ButtonTrigger>& type);

private:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
};

} // namespace game
