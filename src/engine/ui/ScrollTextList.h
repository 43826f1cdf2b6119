#pragma once

#include "engine/scene/Component.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace engine::ui {

// A scrolling list of text lines (a chat log): new lines go to the bottom,
// the oldest fall off beyond maxLines (0 keeps every line). The scroll
// offset counts lines up from the newest; while it is 0 the list follows new
// lines, otherwise the same lines stay in view as new ones arrive.
class ScrollTextList final : public Component {
    PARKOUR_COMPONENT(ScrollTextList, Component)

public:
    void Add(std::string_view line);
    void Clear();

    size_t GetLineCount() const { return m_Lines.size(); }
    // Oldest first.
    const std::string& GetLine(size_t index) const { return m_Lines[index]; }
    const std::deque<std::string>& GetLines() const { return m_Lines; }

    int GetMaxLines() const { return m_MaxLines; }
    // A lower maximum drops the oldest lines at once.
    void SetMaxLines(int maxLines);

    int GetScrollOffset() const { return m_ScrollOffset; }
    // Moves the view by lines (positive = toward older lines), kept in range.
    void ScrollBy(int lines);
    void ScrollToNewest() { m_ScrollOffset = 0; }

    // Changes whenever the lines change; lets the drawer cache layouts.
    uint32_t GetVersion() const { return m_Version; }

    static void Reflect(reflect::TypeBuilder<ScrollTextList>& type);

private:
    void Trim();
    void ClampScroll();

    std::deque<std::string> m_Lines;
    int m_MaxLines = 50;
    int m_ScrollOffset = 0;
    uint32_t m_Version = 0;
};

} // namespace engine::ui
