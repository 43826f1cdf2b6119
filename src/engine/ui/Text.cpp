/*
 * Holds a label's text and style, and converts alignments to and from content data. The setters
 * raise a version number when they store a different value, so a reader can compare versions
 * instead of fields. Visible text comes from the markup splitter, and the alignment codec at the
 * end accepts names or indexes.
 */
#include "engine/ui/Text.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Markup.h"

#include <array>

namespace engine::ui {
namespace {

// The order must follow TextAlignment, because both conversions use the enum value as the index
// here.
constexpr std::array<const char*, kAlignmentCount> kAlignmentNames{
    "UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
    "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};

} // namespace

const char* AlignmentName(TextAlignment alignment) {
    // A negative value turns into a huge index, so one comparison catches both ends and falls back
    // to UpperLeft.
    const auto index = static_cast<size_t>(alignment);
    return index < kAlignmentNames.size() ? kAlignmentNames[index] : "UpperLeft";
}

bool ParseAlignment(std::string_view name, TextAlignment& out) {
    for (size_t i = 0; i < kAlignmentNames.size(); ++i) {
        if (name == kAlignmentNames[i]) {
            out = static_cast<TextAlignment>(i);
            return true;
        }
    }
    // No match leaves out as it was.
    return false;
}

void Text::SetText(std::string_view text) {
    // Setting the same text again keeps the version, so cached layouts stay valid.
    if (m_Text == text) {
        return;
    }
    m_Text.assign(text);
    ++m_Version;
}

void Text::SetFontSize(int size) {
    if (size != m_FontSize) {
        m_FontSize = size;
        ++m_Version;
    }
}

void Text::SetColor(Color color) {
    if (color != m_Color) {
        m_Color = color;
        ++m_Version;
    }
}

void Text::SetAlignment(TextAlignment alignment) {
    if (alignment != m_Alignment) {
        m_Alignment = alignment;
        ++m_Version;
    }
}

void Text::SetRichText(bool richText) {
    if (richText != m_RichText) {
        m_RichText = richText;
        ++m_Version;
    }
}

std::string Text::GetVisibleText() const {
    if (!m_RichText) {
        return m_Text;
    }
    // One pass, as drawn: "<<b>b>" shows "<b>" (StripMarkup would remove that too).
    std::vector<MarkupRun> runs;
    SplitMarkup(m_Text, runs);
    std::string visible;
    for (const MarkupRun& run : runs) {
        visible.append(run.text);
    }
    return visible;
}

void Text::Reflect(reflect::TypeBuilder<Text>& type) {
    type.Field("text", &Text::m_Text)
        .Field("fontSize", &Text::m_FontSize)
        .Field("color", &Text::m_Color)
        .Field("alignment", &Text::m_Alignment)
        .Field("richText", &Text::m_RichText);
}

} // namespace engine::ui

namespace engine::reflect {

bool FieldCodec<ui::TextAlignment>::Read(const Json& j, ui::TextAlignment& out, LoadContext&) {
    if (j.is_string()) {
        return ui::ParseAlignment(j.get_ref<const std::string&>(), out);
    }
    if (j.is_number_integer()) {
        const auto index = j.get<int64_t>();
        // Checked as 64 bits before the cast, so a large number cannot wrap into 0..8. Index 4
        // gives MiddleCenter; 9 is rejected and out stays unchanged.
        if (index >= 0 && index < ui::kAlignmentCount) {
            out = static_cast<ui::TextAlignment>(index);
            return true;
        }
    }
    return false;
}

} // namespace engine::reflect
