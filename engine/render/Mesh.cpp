/*
 * Assembles triangle data into immutable meshes and checks it on construction. FromPrimitive and
 * Box only fill vertex and index lists; both end in the constructor, which checks the indices and
 * works out the bounds. The bounds are computed just there, which holds because nothing changes
 * the vertices later.
 */
#include "engine/render/Mesh.h"

#include <glm/common.hpp>

#include "engine/assets/Model.h"
#include "engine/core/Fatal.h"

namespace engine::render {

Mesh::Mesh(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices)
    : _vertices(std::move(vertices)), _indices(std::move(indices)) {
    if (_indices.size() % 3 != 0)
        Fatal("a mesh needs three indices a triangle");
    for (const std::uint32_t index : _indices)
        if (index >= _vertices.size())
            Fatal("a mesh index is out of range of its vertices");
    // Without vertices the bounds keep their zero defaults; front() below needs at least one
    // vertex.
    if (_vertices.empty())
        return;
    // Starting from a real vertex keeps the origin out of the bounds: vertices at x 2 and 5 give 2
    // to 5, not 0 to 5.
    _min = _max = _vertices.front().position;
    for (const MeshVertex& vertex : _vertices) {
        _min = glm::min(_min, vertex.position);
        _max = glm::max(_max, vertex.position);
    }
}

std::shared_ptr<const Mesh> Mesh::FromPrimitive(const assets::Primitive& primitive) {
    std::vector<MeshVertex> vertices(primitive.positions.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        vertices[i].position = primitive.positions[i];
        vertices[i].normal = primitive.normals[i];
        // A colour list that is not empty is read at every position's index, so it must be as long
        // as the positions, as the normals must be.
        if (!primitive.colors.empty())
            vertices[i].color = primitive.colors[i];
    }
    return std::make_shared<const Mesh>(std::move(vertices), primitive.indices);
}

std::shared_ptr<const Mesh> Mesh::Box(const glm::vec3& size, const glm::vec4& color) {
    const glm::vec3 half = size * 0.5f;
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    // Each face: its normal and two axes along it whose cross product is the normal, so that the
    // corners below run counter-clockwise seen from outside.
    const glm::vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& face : faces) {
        // Taken before this face's corners are added: the third face starts at 8 and gets
        // triangles 8, 9, 10 and 8, 10, 11.
        const auto first = static_cast<std::uint32_t>(vertices.size());
        const glm::vec3 corners[4] = {-face[1] - face[2], face[1] - face[2], face[1] + face[2],
                                      -face[1] + face[2]};
        // Faces share no corners, as each needs its own normal. For size (2, 4, 6) the first
        // corner is (1, -1, 1) times (1, 2, 3), so (1, -2, 3).
        for (const glm::vec3& corner : corners)
            vertices.push_back({(face[0] + corner) * half, face[0], color});
        indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    return std::make_shared<const Mesh>(std::move(vertices), std::move(indices));
}

}  // namespace engine::render
