/*
 * Stores position, rotation and scale relative to the parent and works out world values by walking
 * up the parents on each read, with no cache. World setters convert into the parent's space and
 * write the local fields. Changes are stamped by Touch, and GetWorldVersion lets a watcher see
 * that an object or one of its ancestors was changed. SetParent keeps the child lists and the
 * scene's root list in step.
 */
#include "engine/scene/Transform.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace engine {
namespace {

uint64_t g_VersionCounter = 0;

} // namespace

void Transform::Touch() {
    m_Version = ++g_VersionCounter;
}

// The maximum works because all transforms draw from one counter. With a child at 5, a parent
// touched next gets at least 6 and the result rises; separate counters could move the parent from
// 2 to 3 unseen.
uint64_t Transform::GetWorldVersion() const {
    uint64_t version = m_Version;
    for (const Transform* t = m_Parent; t != nullptr; t = t->m_Parent) {
        version = std::max(version, t->m_Version);
    }
    return version;
}

Vector3 Transform::GetPosition() const {
    return m_Parent != nullptr ? m_Parent->TransformPoint(m_LocalPosition) : m_LocalPosition;
}

void Transform::SetPosition(const Vector3& position) {
    m_LocalPosition = m_Parent != nullptr ? m_Parent->InverseTransformPoint(position) : position;
    Touch();
}

Quaternion Transform::GetRotation() const {
    return m_Parent != nullptr ? m_Parent->GetRotation() * m_LocalRotation : m_LocalRotation;
}

namespace {
// Bit-for-bit: Quaternion's operator== is approximate.
bool SameRotation(const Quaternion& a, const Quaternion& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
} // namespace

// The parent's inverse on the left cancels the parent's share in GetRotation, leaving the local
// part.
void Transform::SetRotation(const Quaternion& rotation) {
    const Quaternion local =
        m_Parent != nullptr ? (Quaternion::Inverse(m_Parent->GetRotation()) * rotation).Normalized()
                            : rotation.Normalized();
    // Re-setting the same rotation (a view that re-applies its yaw every
    // frame) is not a move: version watchers such as the capsule would read
    // it as a teleport.
    if (SameRotation(local, m_LocalRotation)) {
        return;
    }
    m_LocalRotation = local;
    Touch();
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

void Transform::SetLocalPosition(const Vector3& position) {
    m_LocalPosition = position;
    Touch();
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
    const Quaternion local = rotation.Normalized();
    if (SameRotation(local, m_LocalRotation)) {
        return;
    }
    m_LocalRotation = local;
    Touch();
}

void Transform::SetLocalScale(const Vector3& scale) {
    m_LocalScale = scale;
    Touch();
}

// Multiplies axis by axis and leaves out rotations between the levels, so under a turned parent
// with uneven scale it is an approximation.
Vector3 Transform::GetLossyScale() const {
    Vector3 scale = m_LocalScale;
    for (const Transform* t = m_Parent; t != nullptr; t = t->m_Parent) {
        scale = Vector3::Scale(scale, t->m_LocalScale);
    }
    return scale;
}

void Transform::SetForward(const Vector3& forward) {
    SetRotation(Quaternion::LookRotation(forward, Vector3::Up()));
}

Vector3 Transform::TransformDirection(const Vector3& direction) const {
    return GetRotation() * direction;
}

Vector3 Transform::InverseTransformDirection(const Vector3& direction) const {
    return Quaternion::Inverse(GetRotation()) * direction;
}

// Scale, then rotation, then position; InverseTransformPoint undoes them in reverse. Unrotated at
// x 10 with scale 2, local 3 becomes 16, and (16 - 10) / 2 gives 3 again.
Vector3 Transform::TransformPoint(const Vector3& point) const {
    return GetPosition() + GetRotation() * Vector3::Scale(GetLossyScale(), point);
}

Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
    const Vector3 local = Quaternion::Inverse(GetRotation()) * (point - GetPosition());
    const Vector3 scale = GetLossyScale();
    // An axis with zero scale has no inverse; 0 keeps infinities and NaN from the division out of
    // the result.
    auto divide = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
    return Vector3{divide(local.x, scale.x), divide(local.y, scale.y), divide(local.z, scale.z)};
}

Vector3 Transform::TransformVector(const Vector3& vector) const {
    return GetRotation() * Vector3::Scale(GetLossyScale(), vector);
}

Vector3 Transform::InverseTransformVector(const Vector3& vector) const {
    const Vector3 local = Quaternion::Inverse(GetRotation()) * vector;
    const Vector3 scale = GetLossyScale();
    auto divide = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
    return Vector3{divide(local.x, scale.x), divide(local.y, scale.y), divide(local.z, scale.z)};
}

void Transform::Translate(const Vector3& delta, bool worldSpace) {
    // A local delta is turned but not scaled, so its length stays in world units.
    SetPosition(GetPosition() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vector3& eulerDegrees, bool worldSpace) {
    const Quaternion turn = Quaternion::Euler(eulerDegrees);
    // A turn on the left acts about the world axes, on the right about the object's own.
    if (worldSpace) {
        SetRotation(turn * GetRotation());
    } else {
        SetLocalRotation(m_LocalRotation * turn);
    }
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
    const Vector3 direction = target - GetPosition();
    // A target at the object's own position gives no direction, so the rotation stays.
    if (direction.SqrMagnitude() > 0.0f) {
        SetRotation(Quaternion::LookRotation(direction, up));
    }
}

Transform* Transform::GetRoot() const {
    const Transform* t = this;
    while (t->m_Parent != nullptr) {
        t = t->m_Parent;
    }
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= GetChildCount()) {
        return nullptr;
    }
    return m_Children[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (m_Parent == nullptr) {
        const auto& roots = GetGameObject()->GetScene()->Roots();
        auto it = std::find(roots.begin(), roots.end(), GetGameObject());
        // A root that its scene does not list reports 0.
        return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
    }
    auto it = std::find(m_Parent->m_Children.begin(), m_Parent->m_Children.end(), this);
    return static_cast<int>(it - m_Parent->m_Children.begin());
}

// Takes one name per level: "Arm/Hand" looks for Arm among the children, then Hand below it. The
// first child with a matching name is taken, and a dead end below it does not try its namesakes.
// An empty path gives this transform itself.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty() && current != nullptr) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (const Transform* child : current->m_Children) {
            if (child->GetGameObject()->GetName() == name) {
                next = child;
                break;
            }
        }
        current = next;
    }
    return const_cast<Transform*>(current);
}

// SetParent takes the child out of m_Children, so the loop shrinks the list until it is empty; an
// iterator would be invalidated.
void Transform::DetachChildren() {
    while (!m_Children.empty()) {
        m_Children.back()->SetParent(nullptr, true);
    }
}

// Counts the transform as its own child; a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->m_Parent) {
        if (t == ancestor) {
            return true;
        }
    }
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // A parent from this transform's own subtree would close a loop, and the walks up the parents
    // would not end.
    if (parent == m_Parent || parent == this || (parent != nullptr && parent->IsChildOf(this))) {
        return;
    }
    // World values must be read before relinking, since afterwards they would come from the new
    // parent.
    const Vector3 worldPosition = GetPosition();
    const Quaternion worldRotation = GetRotation();
    const Vector3 worldScale = GetLossyScale();
    GameObject* object = GetGameObject();
    Scene* scene = object->GetScene();

    if (m_Parent != nullptr) {
        std::erase(m_Parent->m_Children, this);
    } else if (scene != nullptr) {
        scene->RemoveRoot(object);
    }
    m_Parent = parent;
    if (parent != nullptr) {
        parent->m_Children.push_back(this);
        Scene* target = parent->GetGameObject()->GetScene();
        // The whole subtree follows its new parent into that scene; an object left without a
        // parent becomes a root of the scene it was in.
        if (target != scene && target != nullptr) {
            GameObject::MoveSubtree(object, *target);
        }
    } else if (scene != nullptr) {
        scene->AddRoot(object);
    }

    if (worldPositionStays) {
        m_LocalPosition =
            parent != nullptr ? parent->InverseTransformPoint(worldPosition) : worldPosition;
        m_LocalRotation =
            parent != nullptr
                ? (Quaternion::Inverse(parent->GetRotation()) * worldRotation).Normalized()
                : worldRotation;
        const Vector3 parentScale = parent != nullptr ? parent->GetLossyScale() : Vector3::One();
        // World scale 6 under parent scale 3 gives local 2. For a zero parent scale the world
        // value is kept, not 0 as in InverseTransformPoint, so the object's own scale is not lost.
        auto divide = [](float v, float s) { return s != 0.0f ? v / s : v; };
        m_LocalScale =
            Vector3{divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                    divide(worldScale.z, parentScale.z)};
    }
    // Needed even when the local values are kept, because the new parent can change the world
    // pose. The runtime is told last, once links and pose are settled.
    Touch();
    Runtime::Current().OnHierarchyActiveChanged(*object);
}

} // namespace engine
