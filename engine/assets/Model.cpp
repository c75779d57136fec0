/*
 * Reads a glTF file with tinygltf and copies what the engine uses into plain structs that keep no
 * link to the parser's data. Model::Load parses the file and hands the result to Convert, which
 * runs the helpers for nodes, primitives, materials and channels. AccessorReader sits between
 * those helpers and the raw buffers: it checks bounds once when built and the element type in
 * Expect, before values are read. Helpers report bad content by throwing Fault, which Load turns
 * into a ModelError. Nodes, meshes and materials keep the file's order, so the file's indices
 * serve unchanged as indices into Model's vectors.
 */
#include "engine/assets/Model.h"

// The one translation unit that holds tinygltf's code. Textures are not read, so images are never
// decoded: no image library, and nothing in a file makes the loader reach for other files' images.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>

namespace engine::assets {
namespace {

/// A fault found in the file's content; Load adds the file's path in front.
class Fault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string Quoted(const std::string& name) {
    return "'" + name + "'";
}

/// How an accessor's values may be stored.
enum class Stored { Floats, FloatsOrNormalized, Indices };

/// The elements of an accessor, read as floats whatever their stored type.
class AccessorReader {
public:
    // Follows the chain from accessor to buffer view to buffer, checking each index before using
    // it, then works out where the elements start and how far they reach. Get and Index do no
    // bounds checks of their own, so callers must keep i below Count().
    AccessorReader(const tinygltf::Model& gltf, int index, const std::string& what) : _what(what) {
        if (index < 0 || index >= static_cast<int>(gltf.accessors.size()))
            throw Fault(what + ": accessor " + std::to_string(index) + " does not exist");
        const tinygltf::Accessor& accessor = gltf.accessors[static_cast<std::size_t>(index)];
        _what += " (accessor " + std::to_string(index) + ")";
        if (accessor.sparse.isSparse)
            throw Fault(_what + ": sparse accessors are not supported");
        if (accessor.bufferView < 0 || accessor.bufferView >= static_cast<int>(gltf.bufferViews.size()))
            throw Fault(_what + ": has no buffer view");
        const tinygltf::BufferView& view = gltf.bufferViews[static_cast<std::size_t>(accessor.bufferView)];
        if (view.buffer < 0 || view.buffer >= static_cast<int>(gltf.buffers.size()))
            throw Fault(_what + ": its buffer view has no buffer");
        const std::vector<unsigned char>& buffer = gltf.buffers[static_cast<std::size_t>(view.buffer)].data;
        _components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(accessor.type));
        const int componentSize =
            tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(accessor.componentType));
        // tinygltf gives the view's own stride, or the packed element size when the view sets
        // none. An invalid layout gives -1, which the check below turns away.
        const int stride = accessor.ByteStride(view);
        if (_components <= 0 || componentSize <= 0 || stride <= 0)
            throw Fault(_what + ": unknown component type or layout");
        _componentType = accessor.componentType;
        _normalized = accessor.normalized;
        _count = accessor.count;
        _stride = static_cast<std::size_t>(stride);
        _componentSize = static_cast<std::size_t>(componentSize);
        const std::size_t start = view.byteOffset + accessor.byteOffset;
        const std::size_t element = _componentSize * static_cast<std::size_t>(_components);
        // The last element needs only its own bytes, not a whole stride. Ten vec3 floats (12
        // bytes) interleaved at stride 24 end at start + 24 * 9 + 12 = start + 228; asking for 240
        // would refuse valid interleaved data. An empty accessor is handled apart because _count -
        // 1 would wrap around.
        const std::size_t end = _count == 0 ? start : start + _stride * (_count - 1) + element;
        if (end > view.byteOffset + view.byteLength || end > buffer.size())
            throw Fault(_what + ": reaches past the end of its buffer");
        _data = buffer.data() + start;
    }

    std::size_t Count() const { return _count; }
    int Components() const { return _components; }
    const std::string& What() const { return _what; }

    /// Component `c` of element `i`; normalized integers map to 0..1 (or -1..1).
    float Get(std::size_t i, int c) const {
        // The stride steps between elements and the component size steps within one. With stride
        // 24 and 4-byte floats, component 2 of element 3 lies at byte 3 * 24 + 2 * 4 = 80.
        const unsigned char* at = _data + i * _stride + static_cast<std::size_t>(c) * _componentSize;
        switch (_componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT:
                return Read<float>(at);
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return Scaled(Read<std::uint8_t>(at), 255.0f);
            case TINYGLTF_COMPONENT_TYPE_BYTE:
                // Signed bytes reach one step further down than up: -128 / 127 is about -1.008, so
                // the result is clamped to -1. Shorts need the same below.
                return std::max(Scaled(Read<std::int8_t>(at), 127.0f), -1.0f);
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
                return Scaled(Read<std::uint16_t>(at), 65535.0f);
            case TINYGLTF_COMPONENT_TYPE_SHORT:
                return std::max(Scaled(Read<std::int16_t>(at), 32767.0f), -1.0f);
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
                return static_cast<float>(Read<std::uint32_t>(at));
            default:
                throw Fault(_what + ": unsupported component type " + std::to_string(_componentType));
        }
    }
    /// Element `i` as a whole number (indices).
    std::uint32_t Index(std::size_t i) const {
        // Indices are read as integers rather than through Get, because a float stops holding
        // every whole number exactly above 16777216.
        const unsigned char* at = _data + i * _stride;
        switch (_componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return Read<std::uint8_t>(at);
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
                return Read<std::uint16_t>(at);
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
                return Read<std::uint32_t>(at);
            default:
                throw Fault(_what + ": indices must be unsigned bytes, shorts or ints");
        }
    }
    /// Checks the element type: `components` values per element, stored as `stored` says.
    void Expect(int components, Stored stored) const {
        // Get does not check its c argument, so this must pass before components are read; a vec2
        // read as a vec3 would pick up bytes of the next element.
        if (_components != components)
            throw Fault(_what + ": expected " + std::to_string(components) + " components, found " +
                        std::to_string(_components));
        const bool isFloat = _componentType == TINYGLTF_COMPONENT_TYPE_FLOAT;
        if (stored == Stored::Floats && !isFloat)
            throw Fault(_what + ": expected floats");
        // Without the normalized flag, Scaled leaves integers as they are, so a colour byte of 200
        // would come out as 200 instead of about 0.78.
        if (stored == Stored::FloatsOrNormalized && !isFloat && !_normalized)
            throw Fault(_what + ": integer values must be normalized");
        if (stored == Stored::Indices && isFloat)
            throw Fault(_what + ": indices must be whole numbers");
    }

private:
    template <class T>
    static T Read(const unsigned char* at) {
        T value;
        std::memcpy(&value, at, sizeof value);  // the data need not be aligned
        return value;
    }
    // For a normalized unsigned byte, 51 becomes 51 / 255 = 0.2.
    float Scaled(float value, float max) const { return _normalized ? value / max : value; }

    // Names the data in error messages; the constructor adds the accessor's number.
    std::string _what;
    // Points into a buffer owned by the tinygltf model, so a reader must not outlive that model.
    const unsigned char* _data = nullptr;
    std::size_t _count = 0;
    // Bytes from the start of one element to the start of the next; larger than the element itself
    // when attributes are interleaved.
    std::size_t _stride = 0;
    std::size_t _componentSize = 0;
    int _components = 0;
    int _componentType = 0;
    bool _normalized = false;
};

// tinygltf leaves the vector empty when the file omits the property, and the fallback then
// supplies the default.
glm::vec3 Vec3(const std::vector<double>& values, glm::vec3 fallback) {
    return values.size() >= 3 ? glm::vec3(values[0], values[1], values[2]) : fallback;
}

// Takes the local transform either from a matrix, split into its parts, or from separate
// translation, rotation and scale. Mesh and child indices are checked here, so CheckTree and
// Convert can use the children as subscripts without testing them again.
Node ReadNode(const tinygltf::Node& source, int index, const tinygltf::Model& gltf) {
    Node node;
    node.name = source.name.empty() ? "Node" + std::to_string(index) : source.name;
    const std::string what = "node " + Quoted(node.name);
    if (source.matrix.size() == 16) {
        glm::mat4 matrix;
        // glTF and glm both store matrices column by column, so the 16 numbers copy straight
        // across without a transpose.
        for (int i = 0; i < 16; ++i) glm::value_ptr(matrix)[i] = static_cast<float>(source.matrix[i]);
        // decompose demands these two outputs, but Node has no place for them and they are
        // dropped. It fails on a matrix that cannot be inverted, such as one that scales an axis
        // to 0.
        glm::vec3 skew;
        glm::vec4 perspective;
        if (!glm::decompose(matrix, node.scale, node.rotation, node.translation, skew, perspective))
            throw Fault(what + ": its matrix is not a transform");
    } else {
        node.translation = Vec3(source.translation, glm::vec3(0.0f));
        node.scale = Vec3(source.scale, glm::vec3(1.0f));
        if (source.rotation.size() == 4)  // glTF keeps (x, y, z, w); glm's constructor takes w first
            node.rotation = glm::normalize(
                glm::quat(static_cast<float>(source.rotation[3]), static_cast<float>(source.rotation[0]),
                          static_cast<float>(source.rotation[1]), static_cast<float>(source.rotation[2])));
    }
    // Only an index that is too large is refused. tinygltf uses -1 for an absent mesh, and that
    // passes through with the same meaning in Node.
    if (source.mesh >= static_cast<int>(gltf.meshes.size()))
        throw Fault(what + ": mesh " + std::to_string(source.mesh) + " does not exist");
    node.mesh = source.mesh;
    for (const int child : source.children) {
        if (child < 0 || child >= static_cast<int>(gltf.nodes.size()))
            throw Fault(what + ": child node " + std::to_string(child) + " does not exist");
        node.children.push_back(child);
    }
    return node;
}

/// Normals from the faces around each vertex, weighted by their areas.
std::vector<glm::vec3> FaceNormals(const Primitive& primitive) {
    std::vector<glm::vec3> normals(primitive.positions.size(), glm::vec3(0.0f));
    for (std::size_t i = 0; i + 2 < primitive.indices.size(); i += 3) {
        const std::uint32_t a = primitive.indices[i], b = primitive.indices[i + 1],
                            c = primitive.indices[i + 2];
        // The cross product is twice as long as the triangle's area, which gives the weighting: a
        // right triangle with legs 2 and 3 adds a vector of length 6, one with legs 1 and 1 adds
        // length 1. Indices must already be known to lie within positions.
        const glm::vec3 face = glm::cross(primitive.positions[b] - primitive.positions[a],
                                          primitive.positions[c] - primitive.positions[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    // These are still sums, not unit vectors, and a vertex used by no triangle keeps zero.
    // ReadPrimitive brings both to unit length.
    return normals;
}

// Builds one triangle list in a fixed order: positions first, since their count is the measure for
// everything else, then indices, then normals, which may have to be computed from both, and
// colours last.
Primitive ReadPrimitive(const tinygltf::Model& gltf, const tinygltf::Primitive& source,
                        const std::string& what) {
    if (source.mode != TINYGLTF_MODE_TRIANGLES)
        throw Fault(what + ": mode " + std::to_string(source.mode) +
                    " is not triangles (only triangles are taken)");
    Primitive primitive;
    // A negative index passes and stands for the default material.
    if (source.material >= static_cast<int>(gltf.materials.size()))
        throw Fault(what + ": material " + std::to_string(source.material) + " does not exist");
    primitive.material = source.material;

    const auto position = source.attributes.find("POSITION");
    if (position == source.attributes.end())
        throw Fault(what + ": has no POSITION");
    const AccessorReader positions(gltf, position->second, what + " POSITION");
    positions.Expect(3, Stored::Floats);
    const std::size_t count = positions.Count();
    primitive.positions.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        primitive.positions[i] = {positions.Get(i, 0), positions.Get(i, 1), positions.Get(i, 2)};

    if (source.indices >= 0) {
        const AccessorReader indices(gltf, source.indices, what + " indices");
        indices.Expect(1, Stored::Indices);
        primitive.indices.resize(indices.Count());
        for (std::size_t i = 0; i < indices.Count(); ++i) {
            primitive.indices[i] = indices.Index(i);
            // This check keeps FaceNormals, and whoever uses the mesh later, from reading past the
            // vertex arrays.
            if (primitive.indices[i] >= count)
                throw Fault(indices.What() + ": index " + std::to_string(primitive.indices[i]) +
                            " is out of range of " + std::to_string(count) + " vertices");
        }
    } else {
        // Without an index list the vertices are taken in file order, three to a triangle: 6
        // vertices give indices 0 to 5 and two triangles. Users of Primitive can thus rely on
        // indices being filled.
        primitive.indices.resize(count);
        for (std::size_t i = 0; i < count; ++i) primitive.indices[i] = static_cast<std::uint32_t>(i);
    }
    // Placed after both branches so that it also covers a primitive without indices, where 7
    // vertices would leave one over.
    if (primitive.indices.size() % 3 != 0)
        throw Fault(what + ": " + std::to_string(primitive.indices.size()) +
                    " indices do not make whole triangles");

    if (const auto normal = source.attributes.find("NORMAL"); normal != source.attributes.end()) {
        const AccessorReader normals(gltf, normal->second, what + " NORMAL");
        normals.Expect(3, Stored::FloatsOrNormalized);
        if (normals.Count() != count)
            throw Fault(normals.What() + ": " + std::to_string(normals.Count()) + " normals for " +
                        std::to_string(count) + " positions");
        primitive.normals.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            primitive.normals[i] = {normals.Get(i, 0), normals.Get(i, 1), normals.Get(i, 2)};
    } else {
        // Needs the positions and the checked indices, so it cannot move above them.
        primitive.normals = FaceNormals(primitive);
    }
    // Normals from the file are rescaled too, as they may be rounded. A zero vector, for instance
    // from a triangle whose corners lie on one line, has no direction; dividing by its length
    // would give NaN, so it points up instead.
    for (glm::vec3& n : primitive.normals) {
        const float length = glm::length(n);
        n = length > 0 ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
    }

    if (const auto color = source.attributes.find("COLOR_0"); color != source.attributes.end()) {
        const AccessorReader colors(gltf, color->second, what + " COLOR_0");
        // Accepts RGB or RGBA. Any other size is compared with 4 and fails: two components report
        // "expected 4 components, found 2".
        colors.Expect(colors.Components() == 3 ? 3 : 4, Stored::FloatsOrNormalized);
        if (colors.Count() != count)
            throw Fault(colors.What() + ": " + std::to_string(colors.Count()) + " colours for " +
                        std::to_string(count) + " positions");
        primitive.colors.resize(count);
        // RGB colours get alpha 1, so that they count as opaque.
        for (std::size_t i = 0; i < count; ++i)
            primitive.colors[i] = {colors.Get(i, 0), colors.Get(i, 1), colors.Get(i, 2),
                                   colors.Components() == 4 ? colors.Get(i, 3) : 1.0f};
    }
    return primitive;
}

Material ReadMaterial(const tinygltf::Material& source, int index) {
    Material material;
    material.name = source.name.empty() ? "Material" + std::to_string(index) : source.name;
    const std::vector<double>& base = source.pbrMetallicRoughness.baseColorFactor;
    // Without exactly four numbers the material keeps its default of opaque white.
    if (base.size() == 4)
        material.baseColor = glm::vec4(base[0], base[1], base[2], base[3]);
    // A missing factor gives black, so nothing glows. The strength below multiplies it without a
    // clamp: a factor of 0.5 with strength 4 gives 2, so the result may exceed 1.
    material.emissive = Vec3(source.emissiveFactor, glm::vec3(0.0f));
    // Blender writes emission brighter than 1 as a strength beside the factor.
    if (const auto strength = source.extensions.find("KHR_materials_emissive_strength");
        strength != source.extensions.end() && strength->second.Has("emissiveStrength"))
        material.emissive *= static_cast<float>(strength->second.Get("emissiveStrength").GetNumberAsDouble());
    return material;
}

// Resolves the target node and sampler, then reads key times and values through two accessors that
// must have equally many elements. The checks on path and interpolation come first because they
// decide what layout the values must have.
AnimationChannel ReadChannel(const tinygltf::Model& gltf, const tinygltf::Animation& animation,
                             const tinygltf::AnimationChannel& source, const std::string& what) {
    AnimationChannel channel;
    if (source.target_node < 0 || source.target_node >= static_cast<int>(gltf.nodes.size()))
        throw Fault(what + ": target node " + std::to_string(source.target_node) + " does not exist");
    channel.node = source.target_node;
    int components = 3;
    if (source.target_path == "translation") {
        channel.path = AnimationPath::Translation;
    } else if (source.target_path == "rotation") {
        channel.path = AnimationPath::Rotation;
        components = 4;
    } else if (source.target_path == "scale") {
        channel.path = AnimationPath::Scale;
    } else {
        throw Fault(what + ": path '" + source.target_path + "' is not translation, rotation or scale");
    }
    if (source.sampler < 0 || source.sampler >= static_cast<int>(animation.samplers.size()))
        throw Fault(what + ": sampler " + std::to_string(source.sampler) + " does not exist");
    const tinygltf::AnimationSampler& sampler = animation.samplers[static_cast<std::size_t>(source.sampler)];
    // glTF's default is LINEAR, so an empty name means the same.
    if (sampler.interpolation == "LINEAR" || sampler.interpolation.empty())
        channel.interpolation = Interpolation::Linear;
    else if (sampler.interpolation == "STEP")
        channel.interpolation = Interpolation::Step;
    else
        throw Fault(what + ": interpolation " + sampler.interpolation + " is not supported (LINEAR or STEP)");

    const AccessorReader times(gltf, sampler.input, what + " times");
    times.Expect(1, Stored::Floats);
    const AccessorReader values(gltf, sampler.output, what + " values");
    // Rotations may be stored as normalized integers; translations and scales must be floats,
    // since normalized values could not go beyond 1.
    values.Expect(components, components == 4 ? Stored::FloatsOrNormalized : Stored::Floats);
    // Counts are elements, not single numbers: 5 rotation keys need 5 quaternions, which hold 20
    // numbers.
    if (values.Count() != times.Count())
        throw Fault(what + ": " + std::to_string(values.Count()) + " values for " +
                    std::to_string(times.Count()) + " key times");
    channel.times.resize(times.Count());
    channel.values.resize(times.Count());
    for (std::size_t i = 0; i < times.Count(); ++i) {
        channel.times[i] = times.Get(i, 0);
        // Written as a negated "greater than" so that a NaN time fails as well as an equal or
        // earlier one. ClipFromChannels is looser and lets equal times pass.
        if (i > 0 && !(channel.times[i] > channel.times[i - 1]))
            throw Fault(what + ": key times are not increasing at key " + std::to_string(i));
        channel.values[i] = {values.Get(i, 0), values.Get(i, 1), values.Get(i, 2),
                             components == 4 ? values.Get(i, 3) : 0.0f};
    }
    return channel;
}

/// Every node has at most one parent and no node is its own ancestor.
void CheckTree(const Model& model) {
    // Holds each node's parent, -1 for none. The first loop refuses a second parent, so afterwards
    // there is just one way up from any node.
    std::vector<int> parent(model.nodes.size(), -1);
    for (std::size_t i = 0; i < model.nodes.size(); ++i)
        for (const int child : model.nodes[i].children) {
            if (parent[static_cast<std::size_t>(child)] != -1)
                throw Fault("node " + Quoted(model.nodes[static_cast<std::size_t>(child)].name) +
                            " has more than one parent");
            parent[static_cast<std::size_t>(child)] = static_cast<int>(i);
        }
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        // Walks up to the top and counts the steps. Among 3 nodes a proper chain has at most 2
        // steps, so a walk that takes more than there are nodes must be going round in a loop.
        // Without the count it would not end.
        std::size_t steps = 0;
        for (int at = parent[i]; at != -1; at = parent[static_cast<std::size_t>(at)])
            if (++steps > model.nodes.size())
                throw Fault("node " + Quoted(model.nodes[i].name) + " is its own ancestor");
    }
}

// Assembles the whole Model and throws Fault at the first bad entry. Unnamed entries get a name
// from their position, so the third mesh becomes "Mesh2" and messages can still point to it.
Model Convert(const tinygltf::Model& gltf) {
    Model model;
    for (std::size_t i = 0; i < gltf.nodes.size(); ++i)
        model.nodes.push_back(ReadNode(gltf.nodes[i], static_cast<int>(i), gltf));
    // Comes before the roots are chosen: in a loop of nodes each one is a child, so the search for
    // parentless nodes below would miss them without a word.
    CheckTree(model);

    if (!gltf.scenes.empty()) {
        // tinygltf gives -1 when the file names no default scene; the first one is then used.
        const int scene = gltf.defaultScene >= 0 ? gltf.defaultScene : 0;
        if (scene >= static_cast<int>(gltf.scenes.size()))
            throw Fault("scene " + std::to_string(scene) + " does not exist");
        for (const int root : gltf.scenes[static_cast<std::size_t>(scene)].nodes) {
            if (root < 0 || root >= static_cast<int>(gltf.nodes.size()))
                throw Fault("the scene's node " + std::to_string(root) + " does not exist");
            model.roots.push_back(root);
        }
    } else {
        // With no scene in the file, the nodes that are nobody's child become the roots. If node 0
        // has children 1 and 2 and node 3 stands alone, the roots are 0 and 3.
        std::vector<bool> isChild(model.nodes.size(), false);
        for (const Node& node : model.nodes)
            for (const int child : node.children) isChild[static_cast<std::size_t>(child)] = true;
        for (std::size_t i = 0; i < model.nodes.size(); ++i)
            if (!isChild[i])
                model.roots.push_back(static_cast<int>(i));
    }

    for (std::size_t m = 0; m < gltf.meshes.size(); ++m) {
        const tinygltf::Mesh& source = gltf.meshes[m];
        Mesh mesh;
        mesh.name = source.name.empty() ? "Mesh" + std::to_string(m) : source.name;
        for (std::size_t p = 0; p < source.primitives.size(); ++p)
            mesh.primitives.push_back(ReadPrimitive(
                gltf, source.primitives[p], "mesh " + Quoted(mesh.name) + " primitive " + std::to_string(p)));
        model.meshes.push_back(std::move(mesh));
    }
    for (std::size_t i = 0; i < gltf.materials.size(); ++i)
        model.materials.push_back(ReadMaterial(gltf.materials[i], static_cast<int>(i)));
    for (std::size_t a = 0; a < gltf.animations.size(); ++a) {
        const tinygltf::Animation& source = gltf.animations[a];
        Animation animation;
        animation.name = source.name.empty() ? "Animation" + std::to_string(a) : source.name;
        for (std::size_t c = 0; c < source.channels.size(); ++c) {
            // Morph-target weights have no place in the engine; they are left out.
            if (source.channels[c].target_path == "weights")
                continue;
            // c counts the file's channels, including skipped ones, so a message's number matches
            // the file even where it differs from the position in animation.channels.
            animation.channels.push_back(
                ReadChannel(gltf, source, source.channels[c],
                            "animation " + Quoted(animation.name) + " channel " + std::to_string(c)));
        }
        model.animations.push_back(std::move(animation));
    }
    return model;
}

/// Keeps images undecoded: the engine reads no textures.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
               void*) {
    // Reporting success lets parsing go on; false would make tinygltf fail the whole file over an
    // image.
    return true;
}

}  // namespace

float Animation::Duration() const {
    float duration = 0;
    // Key times increase within a channel, so its last key is its latest. ReadChannel lets a
    // channel with no keys through, and calling back() on its empty list would be undefined.
    for (const AnimationChannel& channel : channels)
        if (!channel.times.empty())
            duration = std::max(duration, channel.times.back());
    return duration;
}

// Parses the file, converts it and names the model after the file: "props/lamp.glb" becomes
// "lamp". The tinygltf model lives only for this call, which works because Convert copies
// everything it keeps.
Model Model::Load(const std::string& path) {
    if (!std::filesystem::is_regular_file(path))
        throw ModelError(path + ": cannot be opened");
    tinygltf::TinyGLTF loader;
    // With stb_image compiled out, tinygltf has no image loader of its own and would report an
    // error for a file with embedded images unless given one.
    loader.SetImageLoader(SkipImage, nullptr);
    tinygltf::Model gltf;
    std::string error;
    std::string warning;
    // Only the extension ".gltf" selects the text reader; anything else, even no extension, is
    // read as binary.
    const bool binary = std::filesystem::path(path).extension() != ".gltf";
    const bool loaded = binary ? loader.LoadBinaryFromFile(&gltf, &error, &warning, path)
                               : loader.LoadASCIIFromFile(&gltf, &error, &warning, path);
    // Trailing line breaks and spaces are trimmed from tinygltf's message so that it fits into the
    // ModelError text. Warnings are collected but do not stop the load.
    if (!loaded) {
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        throw ModelError(path + ": not a valid glTF file: " + (error.empty() ? "unknown fault" : error));
    }
    try {
        Model model = Convert(gltf);
        model.name = std::filesystem::path(path).stem().string();
        return model;
    } catch (const Fault& fault) {
        // Only Fault is translated here; other exceptions, such as running out of memory, pass
        // through unchanged.
        throw ModelError(path + ": " + fault.what());
    }
}

// Searches in file order, one node at a time. Nodes without a name in the file can be found under
// the one ReadNode gave them, such as "Node3".
int Model::FindNode(std::string_view nodeName) const {
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == nodeName)
            return static_cast<int>(i);
    return -1;
}

// The result points into this model's animations, so it is valid only while the model lives and
// that vector is not changed. If names repeat, the first match wins.
const Animation* Model::FindAnimation(std::string_view animationName) const {
    for (const Animation& animation : animations)
        if (animation.name == animationName)
            return &animation;
    return nullptr;
}

}  // namespace engine::assets
