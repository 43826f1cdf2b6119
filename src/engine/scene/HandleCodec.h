/*
 * Converts handle fields to and from JSON when scenes are loaded and live objects are copied. Read
 * settles null and live ids at once but defers paths, because the named object may not be built
 * yet; the deferred step runs when the loader calls RunDeferred. Write chooses a path for a target
 * inside the copied subtree and a registry id with generation for one outside, so a copy finds its
 * own counterpart or shares the original target.
 */
#pragma once

#include "engine/reflect/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneLoadContext.h"

#include <string>

namespace engine {
namespace detail {
std::string RelativePath(const GameObject& root, const GameObject& target);
reflect::Json DirectReference(const Object& target);
Object* ResolveDirectReference(const reflect::Json& j);
} // namespace detail
} // namespace engine

namespace engine::reflect {

// A reference field: a path string or {"ref": path} in content, resolved
// once every object of the file exists; null when absent. Copies of live
// objects also write {"id": n, "gen": g} for targets outside the copy.
template <typename T> struct FieldCodec<Handle<T>> {
    static bool Read(const Json& j, Handle<T>& out, LoadContext& ctx) {
        if (j.is_null()) {
            out.Reset();
            return true;
        }
        if (j.is_object() && j.contains("id")) {
            Object* target = detail::ResolveDirectReference(j);
            // A dead target, or one of another type, gives a null handle without an error.
            out.Reset(dynamic_cast<T*>(target));
            return true;
        }
        std::string path;
        if (j.is_string()) {
            path = j.get<std::string>();
        } else if (j.is_object() && j.contains("ref") && j["ref"].is_string()) {
            path = j["ref"].get<std::string>();
        } else {
            return false;
        }
        auto* sceneCtx = dynamic_cast<SceneLoadContext*>(&ctx);
        if (sceneCtx == nullptr) {
            ctx.Error("a reference can only be set from a scene or template: " + path);
            // True because the error is already given; false is kept for values of the wrong
            // shape.
            return true;
        }
        // The deferred step writes through this address, so the handle must not move before
        // RunDeferred.
        Handle<T>* target = &out;
        // Copied now, since the loader changes these context fields as it builds later objects.
        GameObject* from = sceneCtx->current;
        GameObject* root = sceneCtx->templateRoot;
        const std::string where = sceneCtx->objectPath;
        ctx.Defer([target, from, root, where, path, sceneCtx] {
            GameObject* object = sceneCtx->ResolvePath(path, from, root);
            const std::string saved = sceneCtx->objectPath;
            sceneCtx->objectPath = where;
            if (object == nullptr) {
                sceneCtx->Error("reference '" + path + "' resolves to nothing");
            } else if constexpr (std::is_same_v<T, GameObject>) {
                target->Reset(object);
            } else {
                T* component = object->GetComponent<T>();
                if (component == nullptr) {
                    sceneCtx->Error("reference '" + path + "' has no " + T::kTypeName);
                }
                target->Reset(component);
            }
            sceneCtx->objectPath = saved;
        });
        return true;
    }

    static Json Write(const Handle<T>& handle, SaveContext& ctx) {
        T* target = handle.Get();
        if (target == nullptr) {
            return nullptr;
        }
        GameObject* object = nullptr;
        if constexpr (std::is_same_v<T, GameObject>) {
            object = target;
        } else {
            object = target->GetGameObject();
        }
        auto* sceneCtx = dynamic_cast<SceneSaveContext*>(&ctx);
        if (sceneCtx != nullptr && sceneCtx->root != nullptr &&
            object->GetTransform()->IsChildOf(sceneCtx->root->GetTransform())) {
            // In a copy of Car, a handle to its child Wheel becomes {"ref": "/Wheel"} and so
            // resolves to the copy's own Wheel.
            return Json{{"ref", detail::RelativePath(*sceneCtx->root, *object)}};
        }
        return detail::DirectReference(*target);
    }
};

} // namespace engine::reflect
