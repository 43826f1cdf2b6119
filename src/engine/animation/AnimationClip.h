#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Keyframed transforms of an object and its children:
// content/animations/<name>.json = {"length": 1, "loop": false, "curves": [
//   {"path": "Arm/Hand", "property": "position" | "rotation" | "scale",
//    "keys": [[t, x, y, z], ...]}]}  (rotation keys are Euler degrees).
struct AnimationCurve {
    enum class Property { Position, Rotation, Scale };
    std::string path; // "" is the animated object itself
    Property property = Property::Position;
    std::vector<float> times;
    std::vector<Vector3> values;

    // Linear between keys, held before the first and after the last.
    Vector3 Sample(float time) const;
};

struct AnimationClip {
    std::string name;
    float length = 0.0f;
    bool loop = false;
    std::vector<AnimationCurve> curves;

    // Null (one log line naming the file) when missing or malformed.
    static const AnimationClip* Find(std::string_view name);
    // Makes a clip known without a file (tests, generated motion).
    static const AnimationClip* Register(AnimationClip clip);
    static void ClearCache();
};

} // namespace engine
