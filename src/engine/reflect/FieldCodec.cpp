/*
 * Reads JSON into bools, strings, vectors, rotations and colours. The array types share
 * ReadFloats, which checks length and element types before a value is assembled and assigned.
 */
#include "engine/reflect/FieldCodec.h"

namespace engine::reflect {
namespace {

// Needs room for maxCount floats in out. A bad element stops it midway, so [1, 2, "x"] has already
// written two floats when it fails; callers therefore pass a local buffer, not the target.
bool ReadFloats(const Json& j, float* out, size_t minCount, size_t maxCount, size_t& count) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            return false;
        }
        out[i] = j[i].get<float>();
    }
    count = j.size();
    return true;
}

} // namespace

bool FieldCodec<bool>::Read(const Json& j, bool& out, LoadContext&) {
    if (j.is_boolean()) {
        out = j.get<bool>();
        return true;
    }
    // The integers 0 and 1 also pass as bools; 2 and 1.0 are rejected.
    if (j.is_number_integer() && (j.get<int64_t>() == 0 || j.get<int64_t>() == 1)) {
        out = j.get<int64_t>() == 1;
        return true;
    }
    return false;
}

bool FieldCodec<std::string>::Read(const Json& j, std::string& out, LoadContext&) {
    if (!j.is_string()) {
        return false;
    }
    out = j.get<std::string>();
    return true;
}

bool FieldCodec<Vector2>::Read(const Json& j, Vector2& out, LoadContext&) {
    float v[2];
    size_t n = 0;
    if (!ReadFloats(j, v, 2, 2, n)) {
        return false;
    }
    out = Vector2{v[0], v[1]};
    return true;
}

bool FieldCodec<Vector3>::Read(const Json& j, Vector3& out, LoadContext&) {
    float v[3];
    size_t n = 0;
    if (!ReadFloats(j, v, 3, 3, n)) {
        return false;
    }
    out = Vector3{v[0], v[1], v[2]};
    return true;
}

bool FieldCodec<Quaternion>::Read(const Json& j, Quaternion& out, LoadContext&) {
    float v[4];
    size_t n = 0;
    if (!ReadFloats(j, v, 3, 4, n)) {
        return false;
    }
    // Four numbers need not have unit length: [0, 0, 0, 2] becomes (0, 0, 0, 1).
    out = n == 3 ? Quaternion::Euler(v[0], v[1], v[2])
                 : Quaternion{v[0], v[1], v[2], v[3]}.Normalized();
    return true;
}

bool FieldCodec<Color>::Read(const Json& j, Color& out, LoadContext&) {
    // Alpha starts at 1 and stays so when only three numbers are given, so [1, 0, 0] is opaque
    // red.
    float v[4] = {0, 0, 0, 1};
    size_t n = 0;
    if (!ReadFloats(j, v, 3, 4, n)) {
        return false;
    }
    out = Color{v[0], v[1], v[2], v[3]};
    return true;
}

} // namespace engine::reflect
