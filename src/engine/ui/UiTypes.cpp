/*
 * Hands the UI component types to the component registry, one call per type, and keeps no state of
 * its own. The list is written by hand: a new widget type needs both its include and a line in the
 * function, or this function leaves it unregistered.
 */
#include "engine/ui/UiTypes.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LocalizedCaption.h"
#include "engine/ui/PopupList.h"
#include "engine/ui/ScrollTextList.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiTween.h"

namespace engine::ui {

void RegisterUiTypes() {
    RegisterComponent<Canvas>();
    RegisterComponent<UiRect>();
    RegisterComponent<Text>();
    RegisterComponent<Image>();
    RegisterComponent<Button>();
    RegisterComponent<Toggle>();
    RegisterComponent<Slider>();
    RegisterComponent<Dropdown>();
    RegisterComponent<PopupList>();
    RegisterComponent<InputField>();
    RegisterComponent<ScrollTextList>();
    RegisterComponent<UiTween>();
    RegisterComponent<LocalizedCaption>();
}

} // namespace engine::ui
