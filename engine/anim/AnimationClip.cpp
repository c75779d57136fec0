#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace engine {

int ValueSize(AnimatedProperty property) {
    switch (property) {
        case AnimatedProperty::Position:
        case AnimatedProperty::Scale:
            return 3;
        case AnimatedProperty::Rotation:
            return 4;
        default:
            return 1;
    }
}

glm::vec4 Blend(AnimatedProperty property, const glm::vec4& from, const glm::vec4& to, float weight) {
    if (property != AnimatedProperty::Rotation)
        return from + (to - from) * weight;
    // Normalised lerp, the short way round: a fade's weight already eases, and a pose blend needs
    // no constant angular speed, which would cost a slerp's trigonometry every frame.
    const glm::vec4 target = glm::dot(from, to) < 0 ? -to : to;
    const glm::vec4 mixed = from + (target - from) * weight;
    const float length = glm::length(mixed);
    return length > 0 ? mixed / length : to;
}

glm::vec4 AnimationTrack::Sample(float time) const {
    const std::size_t last = times.size() - 1;
    if (last == 0 || time <= times[0])
        return values[0];
    if (time >= times[last])
        return values[last];
    // The key after `time`: UI tracks have a handful of keys, a model's clip may have hundreds.
    std::size_t second = 1;
    if (last < 8)
        while (times[second] <= time) ++second;
    else
        second = static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
    const std::size_t first = second - 1;
    if (interpolation == Interpolation::Step)
        return values[first];
    float u = (time - times[first]) / (times[second] - times[first]);
    if (interpolation == Interpolation::Smooth)
        u = SmoothStep(u);
    if (property == AnimatedProperty::Rotation) {
        // Keys closer than about 16 degrees (a model's clip keyed many times a second) take the
        // normalised lerp, which strays from the slerp by 0.02 degrees at most and needs no
        // trigonometry; wider ones the slerp.
        if (std::abs(glm::dot(values[first], values[second])) > 0.99f)
            return Blend(property, values[first], values[second], u);
        return FromQuat(glm::slerp(ToQuat(values[first]), ToQuat(values[second]), u));
    }
    return values[first] + (values[second] - values[first]) * u;
}

bool AnimationTrack::Moves() const {
    return std::any_of(values.begin(), values.end(),
                       [&](const glm::vec4& value) { return value != values[0]; });
}

float AnimationClip::Length() const {
    float length = 0;
    for (const AnimationTrack& track : tracks) length = std::max(length, track.EndTime());
    return length;
}

bool AnimationClip::Moves() const {
    return std::any_of(tracks.begin(), tracks.end(),
                       [](const AnimationTrack& track) { return track.Moves(); });
}

}  // namespace engine
