#pragma once
/// A 3D model read from a binary glTF 2.0 file (.glb), as plain engine-side data: the node
/// hierarchy, the triangle meshes, the materials' colours and the node animations as raw keyframe
/// channels. Nothing here draws or plays; the renderer turns meshes into draws and the animation
/// module turns channels into clips.
///
/// Conventions are glTF's: metres, +Y up, right-handed; colours linear (not sRGB); rotations as unit
/// quaternions; a node's local transform is translation * rotation * scale.

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine::assets {

/// A model file could not be read: the message names the file and what is wrong with it.
class ModelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One node of the hierarchy. Indices refer to `Model::nodes` and `Model::meshes`.
struct Node {
    std::string name;
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    std::vector<int> children;
    int mesh = -1;  ///< -1: no mesh
};

/// A list of triangles with one material. Every vertex array has one entry per vertex.
struct Primitive {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;      ///< unit length; flat face normals when the file has none
    std::vector<glm::vec4> colors;       ///< COLOR_0 as RGBA; empty when the file has none
    std::vector<std::uint32_t> indices;  ///< three per triangle, each below positions.size()
    int material = -1;                   ///< index into Model::materials; -1: the default material
};

struct Mesh {
    std::string name;
    std::vector<Primitive> primitives;
};

/// A material's factors (textures are not read).
struct Material {
    std::string name;
    glm::vec4 baseColor{1.0f};  ///< baseColorFactor
    glm::vec3 emissive{0.0f};   ///< emissiveFactor
};

/// Which node property a channel animates.
enum class AnimationPath { Translation, Rotation, Scale };
/// How a channel's value moves between two keys: straight (spherically for rotations) or held
/// until the next key.
enum class Interpolation { Linear, Step };

/// The keys of one property of one node. `times` are seconds, strictly increasing; `values` has one
/// entry per time: (x, y, z, 0) for translation and scale, the quaternion (x, y, z, w) for rotation.
struct AnimationChannel {
    int node = -1;  ///< index into Model::nodes
    AnimationPath path = AnimationPath::Translation;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<float> times;
    std::vector<glm::vec4> values;
};

/// A named set of channels played together ("idle", "dance", ...).
struct Animation {
    std::string name;
    std::vector<AnimationChannel> channels;
    /// The time of the last key of any channel; 0 without keys.
    float Duration() const;
};

struct Model {
    std::string name;  ///< the file's stem
    std::vector<Node> nodes;
    std::vector<int> roots;  ///< the top nodes of the file's default scene, in order
    std::vector<Mesh> meshes;
    std::vector<Material> materials;
    std::vector<Animation> animations;

    /// Reads a .glb file. Throws ModelError naming the file and the fault when it cannot be opened,
    /// is not valid glTF, or holds what the engine does not take: primitives other than triangles,
    /// missing positions, indices out of range, animation keys that are not increasing or use
    /// cubic-spline interpolation, references to nodes, meshes or materials that do not exist, a
    /// node hierarchy that is not a tree.
    static Model Load(const std::string& path);

    /// The index of the first node of that name, or -1.
    int FindNode(std::string_view nodeName) const;
    /// The animation of that name, or nullptr.
    const Animation* FindAnimation(std::string_view animationName) const;
};

}  // namespace engine::assets
