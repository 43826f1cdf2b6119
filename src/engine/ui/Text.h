#pragma once

#include "engine/math/Color.h"
#include "engine/reflect/FieldCodec.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace engine::ui {

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
inline constexpr int kAlignmentCount = 9;

// Content name of an alignment ("MiddleCenter"), and back; false for an unknown name.
const char* AlignmentName(TextAlignment alignment);
bool ParseAlignment(std::string_view name, TextAlignment& out);

// A text label. With richText on, the inline markup codes of Markup.h style
// the text when it is drawn; GetVisibleText() is what the player reads.
class Text final : public Component {
    PARKOUR_COMPONENT(Text, Component)

public:
    const std::string& GetText() const { return m_Text; }
    // Keeps the string's storage, so a label updated in place with texts of
    // similar length stops allocating.
    void SetText(std::string_view text);

    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(int size);
    Color GetColor() const { return m_Color; }
    void SetColor(Color color);
    TextAlignment GetAlignment() const { return m_Alignment; }
    void SetAlignment(TextAlignment alignment);
    bool IsRichText() const { return m_RichText; }
    void SetRichText(bool richText);

    // The text without its markup codes (the text itself when richText is off).
    std::string GetVisibleText() const;
    // Changes whenever anything drawn changes; lets the drawer cache layouts.
    uint32_t GetVersion() const { return m_Version; }

    static void Reflect(reflect::TypeBuilder<Text>& type);

private:
    std::string m_Text;
    int m_FontSize = 32;
    Color m_Color{0.196f, 0.196f, 0.196f, 1};
    TextAlignment m_Alignment = TextAlignment::UpperLeft;
    bool m_RichText = true;
    uint32_t m_Version = 0;
};

} // namespace engine::ui

namespace engine::reflect {

// An alignment is its name ("LowerRight") or its index 0..8.
template <> struct FieldCodec<ui::TextAlignment> {
    static bool Read(const Json& j, ui::TextAlignment& out, LoadContext& ctx);
    static Json Write(const ui::TextAlignment& v, SaveContext&) { return ui::AlignmentName(v); }
};

} // namespace engine::reflect
