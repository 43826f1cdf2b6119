#pragma once

#include "engine/math/Color.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

// The inline markup codes of text labels: <b>..</b>, <i>..</i>,
// <color=#rrggbb> or <color=#rrggbbaa> or a colour name ..</color>, and
// <size=n>..</size>. Codes are lower case; anything else in angle brackets is
// plain text. Parsing, drawing and stripping all use MatchMarkupTag, so what
// is stripped is exactly what a label would treat as a code.
enum class MarkupTagKind { Bold, Italic, Color, Size };

struct MarkupTag {
    MarkupTagKind kind = MarkupTagKind::Bold;
    bool closing = false;
    // Characters the code takes, brackets included.
    size_t length = 0;
    Color color;
    int size = 0;
};

// The code that starts at text[pos], or nothing when text[pos] does not open one.
std::optional<MarkupTag> MatchMarkupTag(std::string_view text, size_t pos);

// The text with every markup code removed. Removal repeats until no code is
// left, so "<<b>b>" gives "" rather than a new "<b>": the result can never
// style a label it is shown in (chat lines rely on this).
std::string StripMarkup(std::string_view text);
// The same into a reused string (no allocation once it has the capacity).
void StripMarkupInto(std::string_view text, std::string& out);

// Style of one run of visible text. size 0 means the label's own size.
struct MarkupStyle {
    bool bold = false;
    bool italic = false;
    bool hasColor = false;
    Color color;
    int size = 0;
};

struct MarkupRun {
    std::string_view text; // points into the parsed text
    MarkupStyle style;
};

// Splits text into styled runs in order, replacing the contents of runs (a
// reused vector allocates nothing once it is large enough). A closing code
// ends the innermost open code of its kind; one without an open code does
// nothing. Colour and size nest up to kMaxMarkupDepth deep; deeper codes are
// still removed but keep the outer style.
void SplitMarkup(std::string_view text, std::vector<MarkupRun>& runs);

inline constexpr int kMaxMarkupDepth = 8;

} // namespace engine::ui
