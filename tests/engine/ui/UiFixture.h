/*
 * Gives each widget test its own engine runtime with the UI types registered, plus a helper that
 * creates an object carrying one component.
 */
#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/UiTypes.h"

#include <gtest/gtest.h>

namespace ui_test {

inline constexpr double kFrame = 1.0 / 60.0;

// A running engine with the widget types registered.
class UiFixture : public testing::Test {
protected:
    // The member runtime is already constructed when this body runs.
    UiFixture() { engine::ui::RegisterUiTypes(); }

    template <typename T> T* Make(const char* name, engine::GameObject* parent = nullptr) {
        engine::GameObject* object =
            engine::GameObject::Create(name, parent ? parent->GetTransform() : nullptr);
        return object->AddComponent<T>();
    }

    engine::Runtime runtime;
};

} // namespace ui_test
