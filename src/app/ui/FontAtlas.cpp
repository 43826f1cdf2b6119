/*
 * Keeps one GL texture holding the glyphs the UI has needed so far. Note decodes texts and marks
 * new codepoints in a bitset; Rebuild turns the whole bitset into ImGui glyph ranges, rasterises
 * them and swaps the texture. Marks are not cleared, so the set only grows. Rebuild also replaces
 * the ImFont, so callers must fetch Font again afterwards.
 */
#include "app/ui/FontAtlas.h"

#include "engine/core/Log.h"

#include <imgui.h>

#include <filesystem>

namespace app {

namespace {
// One codepoint from UTF-8 at text[i], advancing i; malformed bytes read
// as U+FFFD so a broken string costs one glyph, not a rebuild per byte.
uint32_t NextCodepoint(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    // The lead byte's high bits give the length: 0xd0 starts two bytes, 0xe4 three. 0 marks a byte
    // that cannot start a character.
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xe  ? 3
                 : (lead >> 3) == 0x1e ? 4
                                       : 0;
    if (length == 0 || i + static_cast<size_t>(length) > text.size()) {
        ++i;
        return 0xfffd;
    }
    // Drops the length bits: for two bytes the mask is 0x7f >> 2 = 0x1f, so 0xd0 0x91 becomes 0x10
    // << 6 | 0x11 = 0x411.
    uint32_t c = length == 1 ? lead : lead & (0x7fu >> length);
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(i + static_cast<size_t>(k));
        if ((next & 0xc0) != 0x80) {
            ++i;
            return 0xfffd;
        }
        c = c << 6 | (next & 0x3fu);
    }
    i += static_cast<size_t>(length);
    return c;
}
} // namespace

FontAtlas::~FontAtlas() {
    Release();
}

void FontAtlas::Init(const std::vector<std::string>& fontPaths, float pixels) {
    m_Pixels = pixels;
    m_Path.clear();
    for (const std::string& path : fontPaths) {
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) {
            m_Path = path;
            break;
        }
    }
    if (m_Path.empty()) {
        engine::Debug::Log("no CJK font (fonts-wqy-microhei): Chinese texts will not show");
    }
    for (uint32_t c = 0x20; c < 0x7f; ++c) {
        // One word holds 64 marks: 'A' is 0x41, so its mark is bit 1 of word 1.
        m_Tried[c >> 6] |= uint64_t{1} << (c & 63);
    }
    Rebuild();
}

void FontAtlas::Release() {
    if (m_Texture != 0) {
        glDeleteTextures(1, &m_Texture);
        m_Texture = 0;
    }
    m_Font = nullptr;
}

void FontAtlas::Note(std::string_view utf8) {
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        // ASCII already marked needs no decoding, which keeps repeated texts cheap.
        if (lead < 0x80 && Has(lead)) {
            ++i;
            continue;
        }
        const uint32_t c = NextCodepoint(utf8, i);
        // The range test must come before Has: the bitset ends at 0xffff, and a higher codepoint
        // would index past it. Such characters are passed over.
        if (c < 0x10000 && !Has(c)) {
            m_Tried[c >> 6] |= uint64_t{1} << (c & 63);
            m_Pending = true;
        }
    }
}

void FontAtlas::Rebuild() {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    atlas.Clear();
    ImFontGlyphRangesBuilder builder;
    m_Count = 0;
    for (uint32_t c = 1; c < 0x10000; ++c) {
        if (Has(c)) {
            builder.AddChar(static_cast<ImWchar>(c));
            ++m_Count;
        }
    }
    // Must live until GetTexDataAsAlpha8 has built the atlas, since ImGui keeps just the pointer
    // to the ranges.
    ImVector<ImWchar> ranges;
    builder.BuildRanges(&ranges);
    m_Font = m_Path.empty()
                 ? nullptr
                 : atlas.AddFontFromFileTTF(m_Path.c_str(), m_Pixels, nullptr, ranges.Data);
    if (m_Font == nullptr) {
        m_Font = atlas.AddFontDefault();
    }
    unsigned char* pixels = nullptr;
    atlas.GetTexDataAsAlpha8(&pixels, &m_Width, &m_Height);

    GLint bound = 0;
    // The current binding is put back after the upload, so a rebuild does not disturb other
    // drawing code.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows are one byte a pixel; the default alignment of 4 would misread a width not divisible by
    // 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, m_Width, m_Height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The UI shader multiplies by a white texel with the glyph's coverage
    // as alpha: one channel on the GPU reads as that.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    if (m_Texture != 0) {
        glDeleteTextures(1, &m_Texture);
    }
    m_Texture = texture;
    atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(texture)));
    // The texture is up: the pixels and the font file go.
    atlas.ClearTexData();
    atlas.ClearInputData();
    m_Pending = false;
}

} // namespace app
