/*
 * Turns raw transform channels into an engine clip, one track per channel in the same order. Each
 * channel's counts and key order are checked before its flat list of floats is unpacked into one
 * vec4 per key, so the unpacking stays in range. The first broken rule throws, and the caller then
 * gets no clip at all.
 */
#include "engine/anim/NodeClip.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

AnimationClip ClipFromChannels(std::string name, const std::vector<NodeChannel>& channels) {
    AnimationClip clip;
    clip.name = std::move(name);
    for (const NodeChannel& channel : channels) {
        // Reads clip.name because the name parameter has already been moved from.
        const auto fail = [&](const std::string& rule) {
            throw std::runtime_error("clip '" + clip.name + "': node '" + channel.node + "': " + rule);
        };
        AnimationTrack track;
        track.path = channel.node;
        track.property = channel.path == NodeChannel::Path::Translation ? AnimatedProperty::Position
                         : channel.path == NodeChannel::Path::Rotation  ? AnimatedProperty::Rotation
                                                                        : AnimatedProperty::Scale;
        track.interpolation = channel.interpolation == NodeChannel::Interpolation::Step
                                  ? Interpolation::Step
                                  : Interpolation::Linear;
        const auto size = static_cast<std::size_t>(ValueSize(track.property));
        if (channel.times.empty())
            fail("a channel without keys");
        // Neighbouring keys may share a time; only a step backwards is refused.
        if (!std::is_sorted(channel.times.begin(), channel.times.end()))
            fail("key times out of order");
        if (channel.values.size() != channel.times.size() * size)
            fail(std::to_string(channel.times.size()) + " keys need " +
                 std::to_string(channel.times.size() * size) + " values, not " +
                 std::to_string(channel.values.size()));
        track.times = channel.times;
        for (std::size_t key = 0; key < channel.times.size(); ++key) {
            glm::vec4 value{0.0f};
            // Values lie key after key: with 3 numbers per key, component 1 of key 2 is values[2 *
            // 3 + 1], or values[7]. Components past size stay 0.
            for (std::size_t i = 0; i < size; ++i)
                value[static_cast<int>(i)] = channel.values[key * size + i];
            if (track.property == AnimatedProperty::Rotation && value != glm::vec4(0.0f))
                value = FromQuat(glm::normalize(ToQuat(value)));  // exporters round; slerp wants unit length
            track.values.push_back(value);
        }
        clip.tracks.push_back(std::move(track));
    }
    return clip;
}

}  // namespace engine
