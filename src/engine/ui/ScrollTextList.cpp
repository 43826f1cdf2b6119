/*
 * Stores lines oldest first with a scroll offset counted back from the newest. Edits trim the
 * list, clamp the offset and raise the version; scrolling leaves the version alone.
 */
#include "engine/ui/ScrollTextList.h"

#include "engine/reflect/TypeRegistry.h"

namespace engine::ui {

void ScrollTextList::Add(std::string_view line) {
    m_Lines.emplace_back(line);
    // Keeps a scrolled view still: with 5 lines and offset 2, index 2 is in view; after adding, 6
    // - 1 - 3 is again 2. Trim then clamps the offset if old lines fell off.
    if (m_ScrollOffset > 0) {
        ++m_ScrollOffset;
    }
    Trim();
    ++m_Version;
}

void ScrollTextList::Clear() {
    m_Lines.clear();
    m_ScrollOffset = 0;
    ++m_Version;
}

void ScrollTextList::SetMaxLines(int maxLines) {
    m_MaxLines = maxLines < 0 ? 0 : maxLines;
    Trim();
    ++m_Version;
}

void ScrollTextList::ScrollBy(int lines) {
    m_ScrollOffset += lines;
    ClampScroll();
}

void ScrollTextList::Trim() {
    if (m_MaxLines > 0) {
        while (m_Lines.size() > static_cast<size_t>(m_MaxLines)) {
            m_Lines.pop_front();
        }
    }
    ClampScroll();
}

void ScrollTextList::ClampScroll() {
    // The largest offset puts the oldest line in view.
    const int last = m_Lines.empty() ? 0 : static_cast<int>(m_Lines.size()) - 1;
    m_ScrollOffset = m_ScrollOffset < 0 ? 0 : (m_ScrollOffset > last ? last : m_ScrollOffset);
}

void ScrollTextList::Reflect(reflect::TypeBuilder<ScrollTextList>& type) {
    type.Field("maxLines", &ScrollTextList::m_MaxLines);
}

} // namespace engine::ui
