/*
 * Sorts the components of one object into a set of typed widget pointers in a single pass.
 * FindWidgets asks a KindTable for the kind of each component; the table answers from its slots,
 * and runs Classify the first time it meets a type. Take then fills the matching pointer if it is
 * still null. The table is static, so what one call learns about a type serves the later calls for
 * other objects.
 */
#include "app/ui/WidgetSet.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollTextList.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiRect.h"
#include "framework/TouchControls.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace app {
namespace {

enum class Kind : uint8_t { Other, Button, Image, Toggle, Slider, Text, Field, List, Rect, Touch };

struct WidgetType {
    const std::type_info& type;
    Kind kind;
};

template <typename T> WidgetType Widget(Kind kind) {
    // The widget types are final, so the exact type is the whole test.
    static_assert(std::is_final_v<T>, "an exact type test needs a final type");
    return {typeid(T), kind};
}

Kind Classify(const std::type_info& type) {
    using namespace engine::ui;
    // Built on the first call. Holding references is fine because type_info objects live until the
    // program ends.
    static const WidgetType kTypes[] = {
        Widget<Button>(Kind::Button),
        Widget<Image>(Kind::Image),
        Widget<Toggle>(Kind::Toggle),
        Widget<Slider>(Kind::Slider),
        Widget<Text>(Kind::Text),
        Widget<InputField>(Kind::Field),
        Widget<ScrollTextList>(Kind::List),
        Widget<UiRect>(Kind::Rect),
        Widget<framework::TouchButton>(Kind::Touch),
        Widget<framework::TouchJoystick>(Kind::Touch),
        Widget<framework::TouchLookPad>(Kind::Touch),
    };
    for (const WidgetType& widget : kTypes) {
        if (type == widget.type) {
            return widget.kind;
        }
    }
    return Kind::Other;
}

// Kinds by type_info address. Comparing type_infos costs a string compare
// on every mismatch, and every object is looked at every frame; the same
// type_info object always names the same type, so its address can key a
// small fixed table (a full table only falls back to Classify).
struct KindTable {
    static constexpr size_t kSlots = 128;
    // A null entry marks a free slot; kinds means something only where types is set.
    std::array<const std::type_info*, kSlots> types{};
    std::array<Kind, kSlots> kinds{};

    Kind Of(const std::type_info& type) {
        // Alignment leaves the low bits of an address nearly constant, so they are dropped.
        // Address 0x1230 gives 0x123 = 291, and 291 % 128 starts at slot 35.
        const size_t start = (reinterpret_cast<uintptr_t>(&type) >> 4) % kSlots;
        // Two types that both start at slot 35 end up in 35 and 36, and slot 127 wraps to 0.
        // Entries are never removed, so a free slot proves the type is not stored yet.
        for (size_t i = 0; i < kSlots; ++i) {
            const size_t slot = (start + i) % kSlots;
            if (types[slot] == &type) {
                return kinds[slot];
            }
            if (types[slot] == nullptr) {
                types[slot] = &type;
                // Kind::Other is stored too, so a type that is no widget is also classified just
                // once.
                kinds[slot] = Classify(type);
                return kinds[slot];
            }
        }
        return Classify(type);
    }
};

// The cast is unchecked: the caller must have matched the exact type to T, so each case label has
// to agree with the field it passes.
template <typename T> void Take(const engine::Component* c, const T*& out) {
    if (out == nullptr) {
        out = static_cast<const T*>(c);
    }
}

} // namespace

WidgetSet FindWidgets(const engine::GameObject& object) {
    static KindTable table;
    WidgetSet w;
    for (const auto& owned : object.Components()) {
        const engine::Component* c = owned.get();
        // Skipped before Take, or a dying widget would hold the place of a live one further down
        // the list.
        if (c->IsDestroyRequested()) {
            continue;
        }
        switch (table.Of(typeid(*c))) {
        case Kind::Button:
            Take(c, w.button);
            break;
        case Kind::Image:
            Take(c, w.image);
            break;
        case Kind::Toggle:
            Take(c, w.toggle);
            break;
        case Kind::Slider:
            Take(c, w.slider);
            break;
        case Kind::Text:
            Take(c, w.text);
            break;
        case Kind::Field:
            Take(c, w.field);
            break;
        case Kind::List:
            Take(c, w.list);
            break;
        case Kind::Rect:
            Take(c, w.rect);
            break;
        // Three control types share this kind, and only their presence is recorded.
        case Kind::Touch:
            w.touch = true;
            break;
        case Kind::Other:
            break;
        }
    }
    return w;
}

} // namespace app
