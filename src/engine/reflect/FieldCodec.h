#pragma once

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/LoadContext.h"

#include <string>
#include <type_traits>
#include <vector>

namespace engine::reflect {

// How a field type reads from and writes to content JSON. Read returns false
// (and leaves the value alone) when the JSON does not fit; the caller logs.
// Specialise for new field types next to the type.
template <typename T, typename Enable = void> struct FieldCodec;

template <> struct FieldCodec<bool> {
    static bool Read(const Json& j, bool& out, LoadContext&);
    static Json Write(const bool& v, SaveContext&) { return v; }
};

template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool Read(const Json& j, T& out, LoadContext&) {
        if (j.is_number_integer() || j.is_number_unsigned()) {
            out = j.get<T>();
            return true;
        }
        if (j.is_number_float()) {
            const double d = j.get<double>();
            if (d == static_cast<double>(static_cast<T>(d))) {
                out = static_cast<T>(d);
                return true;
            }
        }
        return false;
    }
    static Json Write(const T& v, SaveContext&) { return v; }
};

template <typename T> struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool Read(const Json& j, T& out, LoadContext&) {
        if (!j.is_number()) {
            return false;
        }
        out = j.get<T>();
        return true;
    }
    static Json Write(const T& v, SaveContext&) { return v; }
};

// Enums are written as their underlying integer.
template <typename T> struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static bool Read(const Json& j, T& out, LoadContext& ctx) {
        std::underlying_type_t<T> raw{};
        if (!FieldCodec<std::underlying_type_t<T>>::Read(j, raw, ctx)) {
            return false;
        }
        out = static_cast<T>(raw);
        return true;
    }
    static Json Write(const T& v, SaveContext&) {
        return static_cast<std::underlying_type_t<T>>(v);
    }
};

template <> struct FieldCodec<std::string> {
    static bool Read(const Json& j, std::string& out, LoadContext&);
    static Json Write(const std::string& v, SaveContext&) { return v; }
};

template <> struct FieldCodec<Vector2> {
    static bool Read(const Json& j, Vector2& out, LoadContext&);
    static Json Write(const Vector2& v, SaveContext&) { return Json::array({v.x, v.y}); }
};

template <> struct FieldCodec<Vector3> {
    static bool Read(const Json& j, Vector3& out, LoadContext&);
    static Json Write(const Vector3& v, SaveContext&) { return Json::array({v.x, v.y, v.z}); }
};

// A rotation is three Euler angles in degrees, or x, y, z, w.
template <> struct FieldCodec<Quaternion> {
    static bool Read(const Json& j, Quaternion& out, LoadContext&);
    static Json Write(const Quaternion& q, SaveContext&) {
        return Json::array({q.x, q.y, q.z, q.w});
    }
};

// A colour is [r, g, b] or [r, g, b, a] with floats 0..1.
template <> struct FieldCodec<Color> {
    static bool Read(const Json& j, Color& out, LoadContext&);
    static Json Write(const Color& c, SaveContext&) { return Json::array({c.r, c.g, c.b, c.a}); }
};

template <typename T> struct FieldCodec<std::vector<T>> {
    static bool Read(const Json& j, std::vector<T>& out, LoadContext& ctx) {
        if (!j.is_array()) {
            return false;
        }
        std::vector<T> values(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            if (!FieldCodec<T>::Read(j[i], values[i], ctx)) {
                return false;
            }
        }
        out = std::move(values);
        return true;
    }
    static Json Write(const std::vector<T>& values, SaveContext& ctx) {
        Json j = Json::array();
        for (const T& v : values) {
            j.push_back(FieldCodec<T>::Write(v, ctx));
        }
        return j;
    }
};

} // namespace engine::reflect
