/*
 * Builds a live runtime and physics world for a test and fills it with boxes, triggers, a floor
 * and player capsules made in code. The factories create an object, place it and return its
 * collider, so a test can go on changing fields. Nothing moves until Step ticks the runtime, while
 * Driver lets a test run its own code inside the fixed update.
 */
#pragma once

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/KinematicBody.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace physics_test {

using engine::Vector3;

// A runtime with a physics world; objects are built in code.
class PhysicsFixture {
public:
    PhysicsFixture() {
        engine::RegisterSceneTypes();
        engine::RegisterPhysicsTypes();
        m_Runtime = std::make_unique<engine::Runtime>();
        m_World = std::make_unique<engine::PhysicsWorld>();
    }
    // The world goes before the runtime, the reverse of the order they were made in.
    ~PhysicsFixture() {
        m_World.reset();
        m_Runtime.reset();
    }

    engine::Runtime& Runtime() { return *m_Runtime; }
    engine::PhysicsWorld& World() { return *m_World; }

    engine::BoxCollider* Box(const std::string& name, Vector3 position, Vector3 size,
                             Vector3 euler = {}, int layer = 0) {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->SetLayer(layer);
        object->GetTransform()->SetPosition(position);
        object->GetTransform()->SetEulerAngles(euler);
        // The size is written after the component is added, so the collider has to pick up fields
        // that change later.
        auto* box = object->AddComponent<engine::BoxCollider>();
        box->size = size;
        return box;
    }

    engine::BoxCollider* Trigger(const std::string& name, Vector3 position, Vector3 size) {
        engine::BoxCollider* box = Box(name, position, size);
        box->isTrigger = true;
        return box;
    }

    engine::BoxCollider* Floor(float y = 0) {
        // The centre lies half the thickness below y, which puts the top face at y: for y = 0 the
        // box spans -1 to 0.
        return Box("Floor", {0, y - 0.5f, 0}, {200, 1, 200});
    }

    engine::CharacterCapsule* Capsule(Vector3 base, const std::string& name = "Player") {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->SetTag("Player");
        // Queries leave the capsule out by clearing bit 22 of their mask.
        object->SetLayer(22);
        object->GetTransform()->SetPosition(base);
        return object->AddComponent<engine::CharacterCapsule>();
    }

    // One frame of exactly one physics step.
    void Step(int steps = 1) {
        // Step(3) is three frames of one physics step, not one long frame.
        for (int i = 0; i < steps; ++i) {
            m_Runtime->Tick(engine::Time::GetFixedDeltaTime());
        }
    }

private:
    std::unique_ptr<engine::Runtime> m_Runtime;
    std::unique_ptr<engine::PhysicsWorld> m_World;
};

// Calls a function in each FixedUpdate (the motor's place in the frame).
class Driver final : public engine::Component {
    PARKOUR_COMPONENT(Driver, engine::Component)

public:
    std::function<void()> onFixedUpdate;

private:
    void FixedUpdate() override {
        // Calling an empty std::function throws, so a driver without a function does nothing.
        if (onFixedUpdate) {
            onFixedUpdate();
        }
    }
};

// Height is dropped before measuring: {3, 9, 4} and {0, 0, 0} are 5 apart.
inline float HorizontalDistance(Vector3 a, Vector3 b) {
    return Vector3{a.x - b.x, 0, a.z - b.z}.Magnitude();
}

} // namespace physics_test
