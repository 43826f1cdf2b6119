/*
 * Recognises inline style codes in label text and either removes them or turns them into styled
 * runs. MatchMarkupTag decides whether a code starts at a position, using ParseColor and ParseSize
 * for the values. StripMarkupInto repeats StripOnce until a pass finds nothing, while SplitMarkup
 * walks the text once, tracking the open codes of each kind. Text that does not match a code
 * exactly stays visible.
 */
#include "engine/ui/Markup.h"

#include <algorithm>
#include <array>

namespace engine::ui {
namespace {

struct NamedColor {
    std::string_view name;
    Color color;
};

constexpr std::array kNamedColors{
    NamedColor{"black", Color::Black()},
    NamedColor{"blue", Color::Blue()},
    NamedColor{"cyan", Color::Cyan()},
    NamedColor{"gray", Color::Gray()},
    NamedColor{"green", Color::Green()},
    NamedColor{"grey", Color::Gray()},
    NamedColor{"magenta", Color::Magenta()},
    NamedColor{"orange", Color{1, 0.647f, 0, 1}},
    NamedColor{"purple", Color{0.5f, 0, 0.5f, 1}},
    NamedColor{"red", Color::Red()},
    NamedColor{"white", Color::White()},
    NamedColor{"yellow", Color::Yellow()},
};

constexpr size_t kMaxTagLength = 24; // "<color=#rrggbbaa>" is 17

// Accepts both cases, unlike tag and colour names, which must match exactly. -1 marks a character
// that is not a hex digit.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::optional<Color> ParseColor(std::string_view value) {
    if (!value.empty() && value[0] == '#') {
        const std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) {
            return std::nullopt;
        }
        // Alpha starts at 1 for the six-digit form. "#ff8000" gives 255/255 = 1, 128/255 = about
        // 0.502 and 0, with alpha left at 1.
        float channels[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < hex.size(); i += 2) {
            const int high = HexDigit(hex[i]);
            const int low = HexDigit(hex[i + 1]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            channels[i / 2] = static_cast<float>(high * 16 + low) / 255.0f;
        }
        return Color{channels[0], channels[1], channels[2], channels[3]};
    }
    for (const NamedColor& named : kNamedColors) {
        if (named.name == value) {
            return named.color;
        }
    }
    return std::nullopt;
}

// Accepts 1 to 999; the three-digit cap also rules out overflow. "24" builds up as 2, then 2 * 10
// + 4. Zero is refused because a style uses it for the label's own size.
std::optional<int> ParseSize(std::string_view value) {
    if (value.empty() || value.size() > 3) {
        return std::nullopt;
    }
    int size = 0;
    for (char c : value) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        size = size * 10 + (c - '0');
    }
    if (size == 0) {
        return std::nullopt;
    }
    return size;
}

// One pass; true when at least one code was removed.
bool StripOnce(std::string_view text, std::string& out) {
    // out is cleared before text is read, so text must not point into out.
    out.clear();
    bool removed = false;
    size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == '<') {
            if (const std::optional<MarkupTag> tag = MatchMarkupTag(text, pos)) {
                pos += tag->length;
                removed = true;
                continue;
            }
        }
        out.push_back(text[pos]);
        ++pos;
    }
    return removed;
}

} // namespace

std::optional<MarkupTag> MatchMarkupTag(std::string_view text, size_t pos) {
    if (pos >= text.size() || text[pos] != '<') {
        return std::nullopt;
    }
    // Codes are short; looking no further keeps a line full of '<' linear.
    const size_t end = text.substr(0, pos + kMaxTagLength).find('>', pos + 1);
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view body = text.substr(pos + 1, end - pos - 1);
    MarkupTag tag;
    // For "<b>" at pos 5, end is 7: the length is 3 and the body is the single character between.
    tag.length = end - pos + 1;
    if (!body.empty() && body[0] == '/') {
        tag.closing = true;
        body.remove_prefix(1);
    }
    if (body == "b" || body == "i") {
        tag.kind = body == "b" ? MarkupTagKind::Bold : MarkupTagKind::Italic;
        return tag;
    }
    // A closing code carries no value, so "</color=red>" stays plain text.
    if (tag.closing) {
        if (body == "color" || body == "size") {
            tag.kind = body == "color" ? MarkupTagKind::Color : MarkupTagKind::Size;
            return tag;
        }
        return std::nullopt;
    }
    if (body.starts_with("color=")) {
        const std::optional<Color> color = ParseColor(body.substr(6));
        if (!color) {
            return std::nullopt;
        }
        tag.kind = MarkupTagKind::Color;
        tag.color = *color;
        return tag;
    }
    if (body.starts_with("size=")) {
        const std::optional<int> size = ParseSize(body.substr(5));
        if (!size) {
            return std::nullopt;
        }
        tag.kind = MarkupTagKind::Size;
        tag.size = *size;
        return tag;
    }
    return std::nullopt;
}

std::string StripMarkup(std::string_view text) {
    std::string out;
    StripMarkupInto(text, out);
    return out;
}

void StripMarkupInto(std::string_view text, std::string& out) {
    if (!StripOnce(text, out)) {
        return;
    }
    // Each further pass works on the previous result; a pass that removes
    // nothing ends it. Every pass shortens the text, so this terminates.
    std::string scratch;
    // For "<<b>b>" the first pass leaves "<b>", the second leaves nothing, and the third removes
    // nothing and ends the loop with the result in out.
    while (StripOnce(out, scratch)) {
        out.swap(scratch);
    }
}

void SplitMarkup(std::string_view text, std::vector<MarkupRun>& runs) {
    runs.clear();
    // Bold and italic need only a count of open codes; colour and size also keep their values, so
    // that closing one restores the value outside it. Kinds are tracked apart, so codes may
    // overlap: in "<b><i>x</b>y</i>", y is italic only.
    int bold = 0;
    int italic = 0;
    std::array<Color, kMaxMarkupDepth> colors{};
    std::array<int, kMaxMarkupDepth> sizes{};
    int colorDepth = 0; // may exceed kMaxMarkupDepth; only the first levels are kept
    int sizeDepth = 0;

    const auto currentStyle = [&] {
        MarkupStyle style;
        style.bold = bold > 0;
        style.italic = italic > 0;
        if (colorDepth > 0) {
            style.hasColor = true;
            // A ninth nested colour is counted but not stored, so index 7 stays in use. Its
            // closing code brings the depth back to 8, still index 7, and the next one reveals
            // index 6.
            style.color = colors[static_cast<size_t>(std::min(colorDepth, kMaxMarkupDepth) - 1)];
        }
        if (sizeDepth > 0) {
            style.size = sizes[static_cast<size_t>(std::min(sizeDepth, kMaxMarkupDepth) - 1)];
        }
        return style;
    };

    size_t runStart = 0;
    size_t pos = 0;
    const auto flush = [&](size_t until) {
        // Adjacent codes leave no text between them and add no empty run.
        if (until > runStart) {
            runs.push_back(MarkupRun{text.substr(runStart, until - runStart), currentStyle()});
        }
    };
    while (pos < text.size()) {
        std::optional<MarkupTag> tag;
        if (text[pos] == '<') {
            tag = MatchMarkupTag(text, pos);
        }
        if (!tag) {
            ++pos;
            continue;
        }
        // Must come before the counters change, since the text so far belongs to the old style.
        // "a<b>b</b>c" gives a plain, b bold, c plain.
        flush(pos);
        const int step = tag->closing ? -1 : 1;
        switch (tag->kind) {
        case MarkupTagKind::Bold:
            // The floor of 0 keeps a stray closing code from cancelling a later opening one.
            bold = std::max(0, bold + step);
            break;
        case MarkupTagKind::Italic:
            italic = std::max(0, italic + step);
            break;
        case MarkupTagKind::Color:
            if (!tag->closing && colorDepth < kMaxMarkupDepth) {
                colors[static_cast<size_t>(colorDepth)] = tag->color;
            }
            colorDepth = std::max(0, colorDepth + step);
            break;
        case MarkupTagKind::Size:
            if (!tag->closing && sizeDepth < kMaxMarkupDepth) {
                sizes[static_cast<size_t>(sizeDepth)] = tag->size;
            }
            sizeDepth = std::max(0, sizeDepth + step);
            break;
        }
        pos += tag->length;
        runStart = pos;
    }
    // Emits the text after the last code, or the whole text when it has none.
    flush(text.size());
}

} // namespace engine::ui
