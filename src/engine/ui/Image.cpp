/*
 * Registers the sprite and color members for reflection under those names.
 */
#include "engine/ui/Image.h"

#include "engine/reflect/TypeRegistry.h"

namespace engine::ui {

void Image::Reflect(reflect::TypeBuilder<Image>& type) {
    type.Field("sprite", &Image::m_Sprite).Field("color", &Image::m_Color);
}

} // namespace engine::ui
