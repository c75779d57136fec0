#pragma once
/// A triangle mesh as the 3D pass draws it: interleaved vertices and 32-bit indices, kept on the
/// CPU and uploaded by the pass the first time it is drawn. Meshes are immutable and shared
/// (`std::shared_ptr<const Mesh>`): one upload serves every renderer that draws it.

#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <vector>

namespace engine::assets {
struct Primitive;
}

namespace engine::render {

struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec4 color{1.0f};  ///< linear RGBA, multiplied with the material's base colour
};

class Mesh {
public:
    /// Needs three indices a triangle, each below `vertices.size()`; counter-clockwise triangles
    /// face the viewer.
    Mesh(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices);

    /// A model primitive's triangles; vertices without a colour are white.
    static std::shared_ptr<const Mesh> FromPrimitive(const assets::Primitive& primitive);
    /// An axis-aligned box of `size` centred on the origin, with one flat normal per face.
    static std::shared_ptr<const Mesh> Box(const glm::vec3& size, const glm::vec4& color = glm::vec4(1.0f));

    const std::vector<MeshVertex>& Vertices() const { return _vertices; }
    const std::vector<std::uint32_t>& Indices() const { return _indices; }
    /// The bounds of the vertices, in the mesh's own space.
    const glm::vec3& BoundsMin() const { return _min; }
    const glm::vec3& BoundsMax() const { return _max; }

private:
    std::vector<MeshVertex> _vertices;
    std::vector<std::uint32_t> _indices;
    glm::vec3 _min{0.0f};
    glm::vec3 _max{0.0f};
};

}  // namespace engine::render
