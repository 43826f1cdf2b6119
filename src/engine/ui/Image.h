#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Component.h"

#include <string>
#include <string_view>

namespace engine::ui {

// A picture: a sprite by content name, drawn multiplied by its colour (the
// tint). An empty sprite name draws a plain rectangle of the colour.
class Image final : public Component {
    PARKOUR_COMPONENT(Image, Component)

public:
    const std::string& GetSprite() const { return m_Sprite; }
    void SetSprite(std::string_view sprite) { m_Sprite.assign(sprite); }
    Color GetColor() const { return m_Color; }
    void SetColor(Color color) { m_Color = color; }

    static void Reflect(reflect::TypeBuilder<Image>& type);

private:
    std::string m_Sprite;
    Color m_Color = Color::White();
};

} // namespace engine::ui
