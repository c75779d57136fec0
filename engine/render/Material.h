#pragma once
/// How a mesh looks: a base colour, an emission and a table of named float properties that the 3D
/// pass reads. Materials are shared between renderers through `std::shared_ptr`; a renderer that
/// wants its own copy asks for one (MeshRenderer::GetMaterial). Colours are linear, as in glTF.
///
/// Properties the 3D pass knows:
///   "_DissolveAmount"  0 (whole, the default) to 1 (gone): noise eats the surface away from 0 up,
///                      with a glowing rim of the dissolve edge colour at the border.

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::render {

class Material {
public:
    static constexpr std::string_view DISSOLVE_AMOUNT = "_DissolveAmount";

    Material() = default;
    explicit Material(const glm::vec4& baseColor) : _baseColor(baseColor) {}

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    const glm::vec4& BaseColor() const { return _baseColor; }
    void SetBaseColor(const glm::vec4& color) { _baseColor = color; }
    /// Light the surface gives off by itself, added after lighting.
    const glm::vec3& Emission() const { return _emission; }
    void SetEmission(const glm::vec3& emission) { _emission = emission; }
    /// The colour of the glowing rim where the surface dissolves; brighter than 1 glows more.
    const glm::vec3& DissolveEdgeColor() const { return _dissolveEdge; }
    void SetDissolveEdgeColor(const glm::vec3& color) { _dissolveEdge = color; }

    /// Sets a named float property, adding it when new.
    void SetFloat(std::string_view property, float value);
    /// The value of a named float property; 0 when it was never set.
    float GetFloat(std::string_view property) const;
    bool HasFloat(std::string_view property) const;

    /// The dissolve amount clamped to 0..1.
    float DissolveAmount() const;

private:
    std::string _name;
    glm::vec4 _baseColor{1.0f};
    glm::vec3 _emission{0.0f};
    glm::vec3 _dissolveEdge{1.6f, 0.5f, 0.08f};
    std::vector<std::pair<std::string, float>> _floats;  ///< few, so a list beats a map
};

}  // namespace engine::render
