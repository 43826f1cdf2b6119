#pragma once

#include "engine/math/Color.h"
#include "engine/reflect/FieldCodec.h"

#include <string>

namespace engine {

// How a surface looks: a colour that tints an optional main texture
// (content/textures/<name>.png). An alpha below 1 draws see-through.
struct Material {
    Color color = Color::White();
    std::string mainTexture;
};

} // namespace engine

namespace engine::reflect {

// A material is {"color": [r, g, b(, a)], "mainTexture": "name"}; either key
// may be left out.
template <> struct FieldCodec<Material> {
    static bool Read(const Json& j, Material& out, LoadContext& ctx);
    static Json Write(const Material& m, SaveContext& ctx);
};

} // namespace engine::reflect
