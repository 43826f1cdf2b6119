/*
 * Eases a platform toward a target in a sequence that runs once per frame, and lets a trigger
 * volume set it off. ButtonTrigger calls OpenClosePlatform on entry, which sets move and replaces
 * the running sequence. The sequence clears move on arrival and ends.
 */
#include "game/level/MovePlatform.h"

#include "engine/math/Mathf.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "engine/time/Time.h"

namespace game {

void MovePlatform::Reflect(engine::reflect::TypeBuilder<MovePlatform>& type) {
    type.Field("endPos", &MovePlatform::endPos)
        .Field("speed", &MovePlatform::speed)
        .Field("move", &MovePlatform::move);
}

void MovePlatform::Start() {
    OpenClosePlatform();
}

void MovePlatform::OpenClosePlatform() {
    // Must be set before the sequence starts: Movement tests it first, and an earlier arrival has
    // left it false.
    move = true;
    // One movement at a time: a press restarts it rather than adding another.
    StopSequence(m_Movement);
    m_Movement = StartSequence(Movement());
}

engine::Sequence MovePlatform::Movement() {
    engine::Transform* t = GetTransform();
    while (move) {
        // A share of the remaining way, not a distance: with speed 1 and a 0.02 s frame, a
        // platform 10 units away moves 0.2, then 0.196. The clamp keeps a long frame from
        // overshooting.
        const float factor = engine::Mathf::Clamp01(engine::Time::GetDeltaTime() * speed);
        t->SetLocalPosition(engine::Vector3::Lerp(t->GetLocalPosition(), endPos, factor));
        if (t->GetLocalPosition() == endPos) {
            move = false;
            break;
        }
        co_await engine::NextFrame{};
    }
}

void ButtonTrigger::Reflect(engine::reflect::TypeBuilder<ButtonTrigger>& type) {
    type.Field("platform", &ButtonTrigger::platform)
        .Field("button", &ButtonTrigger::button)
        .Field("speed", &ButtonTrigger::speed)
        .Field("endPos", &ButtonTrigger::endPos);
}

void ButtonTrigger::OnTriggerEnter(engine::Collider&) {
    if (MovePlatform* p = platform.Get()) {
        p->OpenClosePlatform();
    }
}

void ButtonTrigger::OnTriggerStay(engine::Collider&) {
    engine::GameObject* b = button.Get();
    if (b == nullptr) {
        return;
    }
    engine::Transform* t = b->GetTransform();
    if (t->GetPosition() != endPos) {
        // Here speed is itself the fraction covered per call, and the position is in world space.
        t->SetPosition(engine::Vector3::Slerp(t->GetPosition(), endPos, speed));
    }
}

} // namespace game
