#pragma once
/// The 3D pass on OpenGL ES 3: the scene's mesh renderers seen from its active camera, lit by its
/// active directional light, into the whole drawable, before the UI pass draws over it.
///
///   Shadows: one shadow map from the light, fitted each frame to the part of the scene the camera
///            sees and snapped to whole texels so it does not shimmer as the camera moves; drawn
///            again only when the light's box or a caster (mesh, transform, dissolve) changed;
///            sampled with one bilinear comparison (edges about a texel wide), only by the
///            renderers that lie behind a caster as the light sees them.
///   Shading: a stylised ramp: wrapped (half-Lambert) diffuse through a soft two-band step,
///            hemispheric ambient, a rim light along silhouettes, optional distance fog; vertex
///            colours times the material's base colour; computed in linear light at the vertices
///            (the models' faces are flat), shown in sRGB, blended per pixel between sun and shadow.
///   Dissolve: a material's "_DissolveAmount" eats its surface with 3D noise (in the mesh's own
///            space, so the pattern moves with the object), with a glowing rim at the border; its
///            shadow dissolves alike. At 1 nothing is drawn at all.
///   Sky:     the camera's gradient fills what no surface covers.
///   Edges:   multisampled into a target of the drawable's size and resolved into it, on a graphics
///            card; straight into the drawable on a software rasteriser, where multisampling costs
///            more than all the rest of the pass.
///   Batching: draws that share a mesh and a material (and shadow casting) are one instanced draw;
///            each mesh is uploaded once, on its first draw, and kept while something still uses
///            it. Renderers wholly outside the view are skipped. Surfaces are opaque (the base
///            colour's alpha is ignored).

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/RenderError.h"

namespace engine {
class Scene;
}

namespace engine::render {

class Mesh;
class Material;
class MeshRenderer;

class ScenePass {
public:
    struct Settings {
        /// Texels along each side of the shadow map: fewer draw it faster and soften its edges.
        int shadowMapSize = 384;
        /// Samples a pixel for smooth edges (multisampling); 1 draws straight into the drawable. The
        /// default, 0, takes 4 on a graphics card and 1 on a software rasteriser.
        int samples = 0;
    };
    /// What the last frame drew.
    struct Stats {
        int drawCalls = 0;            ///< instanced draws of the main view
        int instances = 0;            ///< renderers drawn in the main view
        int triangles = 0;            ///< triangles sent to the main view
        int shadowDrawCalls = 0;      ///< instanced draws into the shadow map
        int shadowTriangles = 0;      ///< triangles sent to the shadow map
        bool shadowMapDrawn = false;  ///< false when the map was kept from an earlier frame (or none)
        int meshesOnGpu = 0;          ///< meshes uploaded and kept
    };

    /// Needs a current OpenGL ES 3 context, which must outlive the pass. Throws RenderError when the
    /// shaders or the shadow map cannot be made.
    explicit ScenePass(const Settings& settings);
    ScenePass() : ScenePass(Settings{}) {}
    ~ScenePass();
    ScenePass(const ScenePass&) = delete;
    ScenePass& operator=(const ScenePass&) = delete;

    /// Draws the scene into a drawable of `drawableSize` pixels, clearing its colour and depth first.
    /// Returns false and draws nothing when the scene has no active camera; the UI pass should then
    /// paint its own backdrop. Leaves depth testing, culling and blending off for the UI pass.
    bool Draw(const Scene& scene, glm::ivec2 drawableSize);

    const Stats& LastFrame() const { return _stats; }

private:
    struct Gl;
    struct Item {
        const MeshRenderer* renderer;
        const Mesh* mesh;
        const Material* material;
        bool castsShadows;  ///< into this frame's shadow map
        bool visible;       ///< inside the camera's view (else drawn only into the shadow map)
        bool mirrored;      ///< a negative scale turns the triangles' winding around
        glm::mat4 model;
        glm::vec3 viewMin, viewMax;  ///< bounds in the camera's space
        // Found when fitting the shadow map:
        bool receivesShadows = false;              ///< visible, and behind a caster as the light sees it
        glm::vec3 lightMin{0.0f}, lightMax{0.0f};  ///< bounds in the light's space
    };
    struct Batch {
        const MeshRenderer* renderer;  ///< the first one, whose mesh is uploaded
        const Mesh* mesh;
        const Material* material;
        bool castsShadows;
        bool visible;
        bool receivesShadows;  ///< any of its instances does
        bool mirrored;
        int first;  ///< into the instance buffer
        int count;
        float nearest;  ///< the depth in the camera's space of its nearest instance (larger is nearer)
    };
    struct Instance {
        glm::mat4 model;
        glm::mat3 normal;
    };
    /// What a caster puts into the shadow map.
    struct Caster {
        const Mesh* mesh;
        float dissolve;
        glm::mat4 model;
        bool operator==(const Caster&) const = default;
    };

    void Collect(const Scene& scene, const glm::mat4& view, float halfWidth, float halfHeight, float nearClip,
                 float farClip);
    void BuildBatches();
    /// The light's view and projection fitted around what the camera sees, which items cast into
    /// it and which receive shadows; false when nothing casts any.
    bool FitShadow(const glm::mat4& view, const glm::vec3& lightDirection, float halfWidth, float halfHeight,
                   float nearClip, float farClip, glm::mat4& lightViewProjection, float& texelSize);
    /// True when the shadow map must be drawn again for this frame's light and casters (which it
    /// then remembers).
    bool ShadowMapStale(const glm::mat4& lightViewProjection);
    /// Into the shadow map, or into the view (looking shadows up when `shadowsLookedUp`).
    void DrawBatches(bool shadowPass, bool shadowsLookedUp);
    /// The multisampled target of the drawable's size, made or remade when the size changes.
    void PrepareTarget(glm::ivec2 drawableSize);
    void Release();

    Settings _settings;
    std::unique_ptr<Gl> _gl;
    std::vector<Item> _items;
    std::vector<Batch> _batches;
    std::vector<Instance> _instances;
    std::vector<Caster> _casters;        ///< this frame's, reused from frame to frame
    std::vector<Caster> _shadowCasters;  ///< what the shadow map holds (empty: nothing valid)
    glm::mat4 _shadowLight{0.0f};
    Stats _stats;
    std::int64_t _frame = 0;
};

}  // namespace engine::render
