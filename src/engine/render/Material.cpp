/*
 * Converts materials to and from JSON. Reading works on a copy and hands it over only once every
 * known key has been accepted.
 */
#include "engine/render/Material.h"

#include "engine/scene/ContentPaths.h"

namespace engine::reflect {

bool FieldCodec<Material>::Read(const Json& j, Material& out, LoadContext& ctx) {
    if (!j.is_object()) {
        return false;
    }
    // Starting from the current value lets a missing key keep its setting, and a failed read
    // leaves out untouched.
    Material read = out;
    for (const auto& [key, value] : j.items()) {
        if (key == "color") {
            if (!FieldCodec<Color>::Read(value, read.color, ctx)) {
                return false;
            }
        } else if (key == "mainTexture") {
            // A texture is a content name, never a path.
            if (!FieldCodec<std::string>::Read(value, read.mainTexture, ctx) ||
                (!read.mainTexture.empty() && !ContentPaths::IsSafeName(read.mainTexture))) {
                return false;
            }
        } else {
            // An unknown key is reported, but the remaining keys are still read.
            ctx.Error("material: unknown key '" + key + "'");
        }
    }
    out = std::move(read);
    return true;
}

Json FieldCodec<Material>::Write(const Material& m, SaveContext& ctx) {
    return Json{{"color", FieldCodec<Color>::Write(m.color, ctx)}, {"mainTexture", m.mainTexture}};
}

} // namespace engine::reflect
