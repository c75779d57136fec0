#pragma once
/// Keyframe clips: per track one property of one object below the animator, keyed over time.
///
/// Interpolation between two keys, with u the fraction of the way from the first to the second:
///   Step    the first key's value until the second key's time;
///   Linear  straight from one value to the next (rotations: slerp, the short way round; between
///           keys under about 16 degrees apart a normalised lerp, within 0.02 degrees of it);
///   Smooth  a cubic Hermite segment with flat tangents at both keys, s = u²(3 - 2u): the value
///           eases out of every key and into the next, and rests at each key (rotations: slerp by s).
/// Before the first key a track holds the first value, after the last key the last value.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>
#include <map>
#include <string>
#include <vector>

namespace engine {

/// What a track writes. Positions are the anchored position of a UI rect, or the local position of
/// any other object (a UI rect has no depth: Z and the z of Position leave it alone). Rotation and
/// scale are the object's local ones. Colours are the channels of the object's first UI graphic
/// (image or text), fill the fill fraction of its image, group alpha the alpha of its CanvasGroup
/// (which fades it and everything below it); a track whose object lacks them does nothing. The UI
/// pass draws a UI object's scale and its rotation about z about its rect's pivot.
enum class AnimatedProperty {
    Active,  ///< the object's own active flag; 0 or 1, always stepped
    X,
    Y,
    Z,
    Position,  ///< x, y, z
    Rotation,  ///< a quaternion x, y, z, w
    ScaleX,
    ScaleY,
    ScaleZ,
    Scale,  ///< x, y, z
    Red,
    Green,
    Blue,
    Alpha,
    Fill,
    GroupAlpha,
};

enum class Interpolation { Step, Linear, Smooth };

/// How many numbers one value of the property has: 1, 3 (Position, Scale) or 4 (Rotation).
int ValueSize(AnimatedProperty property);

/// One property keyed over time. Values live in a vec4: a number in x, a vector in x, y, z, a
/// rotation as the quaternion's x, y, z, w.
struct AnimationTrack {
    std::string path;  ///< the object below the animator, child names separated by '/'; "" is its own
    AnimatedProperty property = AnimatedProperty::X;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<float> times;  ///< seconds, not decreasing; at least one
    std::vector<glm::vec4> values;

    /// The value at `time` seconds into the clip.
    glm::vec4 Sample(float time) const;
    /// Whether the value ever changes: a track of one value is set once and left alone.
    bool Moves() const;
    float EndTime() const { return times.empty() ? 0.0f : times.back(); }
};

struct AnimationClip {
    std::string name;
    std::vector<AnimationTrack> tracks;

    /// The time of the last key of any track: where a held clip stops and a looping one starts over.
    float Length() const;
    bool Moves() const;
};

/// A model's clips by name, for states that name their clip (see AnimatorController).
using ClipLibrary = std::map<std::string, AnimationClip, std::less<>>;

/// The smooth curve: 0 at 0, 1 at 1, flat at both ends; `u` is clamped to 0..1.
inline float SmoothStep(float u) {
    u = u < 0 ? 0 : u > 1 ? 1 : u;
    return u * u * (3.0f - 2.0f * u);
}
/// Two poses' values blended for a cross-fade, `weight` 0 being `from`: normalised lerp for a
/// rotation (the short way round), straight otherwise.
glm::vec4 Blend(AnimatedProperty property, const glm::vec4& from, const glm::vec4& to, float weight);

inline glm::quat ToQuat(const glm::vec4& xyzw) {
    return glm::quat(xyzw.w, xyzw.x, xyzw.y, xyzw.z);
}
inline glm::vec4 FromQuat(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}

}  // namespace engine
