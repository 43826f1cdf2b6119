#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

#include <string_view>
#include <vector>

namespace engine {

// Position, rotation and scale of a game object, relative to its parent.
// World values are derived on read; a world version number changes whenever
// this transform or any ancestor changes, so caches (physics) can tell.
class Transform final : public Component {
    PARKOUR_COMPONENT(Transform, Component)

public:
    Vector3 GetPosition() const;
    void SetPosition(const Vector3& position);
    Quaternion GetRotation() const;
    void SetRotation(const Quaternion& rotation);
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    Vector3 GetEulerAngles() const { return GetRotation().EulerAngles(); }
    void SetEulerAngles(const Vector3& euler) { SetRotation(Quaternion::Euler(euler)); }

    const Vector3& GetLocalPosition() const { return m_LocalPosition; }
    void SetLocalPosition(const Vector3& position);
    const Quaternion& GetLocalRotation() const { return m_LocalRotation; }
    void SetLocalRotation(const Quaternion& rotation);
    Vector3 GetLocalEulerAngles() const { return m_LocalRotation.EulerAngles(); }
    void SetLocalEulerAngles(const Vector3& euler) { SetLocalRotation(Quaternion::Euler(euler)); }
    const Vector3& GetLocalScale() const { return m_LocalScale; }
    void SetLocalScale(const Vector3& scale);
    // Product of the scales up the chain (rotated scale is not sheared).
    Vector3 GetLossyScale() const;

    Vector3 Forward() const { return GetRotation() * Vector3::Forward(); }
    Vector3 Right() const { return GetRotation() * Vector3::Right(); }
    Vector3 Up() const { return GetRotation() * Vector3::Up(); }
    void SetForward(const Vector3& forward);

    // Directions ignore scale; points and vectors include it.
    Vector3 TransformDirection(const Vector3& direction) const;
    Vector3 InverseTransformDirection(const Vector3& direction) const;
    Vector3 TransformPoint(const Vector3& point) const;
    Vector3 InverseTransformPoint(const Vector3& point) const;
    Vector3 TransformVector(const Vector3& vector) const;
    Vector3 InverseTransformVector(const Vector3& vector) const;

    void Translate(const Vector3& delta, bool worldSpace = false);
    void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
    void LookAt(const Vector3& target, const Vector3& up = Vector3::Up());

    Transform* GetParent() const { return m_Parent; }
    // Keeps the world pose when worldPositionStays, else the local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* GetRoot() const;
    int GetChildCount() const { return static_cast<int>(m_Children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return m_Children; }
    int GetSiblingIndex() const;
    // Finds a descendant by a path of names ("Arm/Hand").
    Transform* Find(std::string_view path) const;
    void DetachChildren();
    bool IsChildOf(const Transform* ancestor) const;

    uint64_t GetWorldVersion() const;

    static void Reflect(reflect::TypeBuilder<Transform>&) {}

private:
    friend class GameObject;
    friend class Runtime;
    void Touch();

    Vector3 m_LocalPosition;
    Quaternion m_LocalRotation;
    Vector3 m_LocalScale{1, 1, 1};
    Transform* m_Parent = nullptr;
    std::vector<Transform*> m_Children;
    uint64_t m_Version = 0;
};

} // namespace engine
