#pragma once
/// Clips of 3D nodes from a model's animation channels, in the plain form a glTF loader hands over:
/// per channel one node, one of its transform paths, the keys' times and their values.

#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

struct NodeChannel {
    enum class Path { Translation, Rotation, Scale };
    enum class Interpolation { Linear, Step };

    std::string node;  ///< the node's object below the animator's, child names separated by '/'
    Path path = Path::Translation;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<float> times;   ///< seconds, not decreasing
    std::vector<float> values;  ///< per time 3 numbers (translation, scale) or 4 (rotation x, y, z, w)
};

/// One clip of the channels: a translation becomes a Position track, a rotation a Rotation track
/// (slerped), a scale a Scale track. Throws `std::runtime_error` naming the clip and node when a
/// channel has no keys, times out of order, or not as many values as its times call for.
AnimationClip ClipFromChannels(std::string name, const std::vector<NodeChannel>& channels);

}  // namespace engine
