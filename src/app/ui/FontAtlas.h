#pragma once

#include "app/gl/GlApi.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ImFont;

namespace app {

// The UI font as an alpha-only GL texture that holds only the glyphs drawn
// so far: texts pass through Note, and when one brings a glyph the atlas
// lacks, Rebuild rasterises the grown set again from the font file. The
// CPU copies (pixels, the font file) are freed once the texture is up, so
// a Chinese, Russian or English session each keeps only what it shows.
// Needs ImGui's context and the GL context; main thread only.
class FontAtlas {
public:
    FontAtlas() = default;
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Builds the first atlas (printable ASCII) from the first font file that
    // exists; without one, ImGui's built-in Latin font (logged).
    void Init(const std::vector<std::string>& fontPaths, float pixels);
    void Release();

    // Records the glyphs of a UTF-8 text; cheap when all are present.
    void Note(std::string_view utf8);
    // True when a noted glyph is not in the atlas yet.
    bool NeedsRebuild() const { return m_Pending; }
    // Rebuilds the atlas with every glyph noted so far. Not between
    // ImGui::NewFrame and ImGui::Render (the atlas is locked then).
    void Rebuild();

    ImFont* Font() const { return m_Font; }
    int GlyphCount() const { return m_Count; }
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }

private:
    bool Has(uint32_t c) const { return (m_Tried[c >> 6] >> (c & 63)) & 1u; }

    std::string m_Path;
    float m_Pixels = 32.0f;
    ImFont* m_Font = nullptr;
    GLuint m_Texture = 0;
    // Every codepoint of the basic plane once asked for (present in the
    // font or not, so a glyph the font lacks does not rebuild every frame).
    std::vector<uint64_t> m_Tried = std::vector<uint64_t>(0x10000 / 64);
    bool m_Pending = false;
    int m_Count = 0;
    int m_Width = 0;
    int m_Height = 0;
};

} // namespace app
