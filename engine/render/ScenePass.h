#pragma once
/// The 3D pass on OpenGL ES 3: the scene's mesh renderers seen from its active camera, lit by its
/// active directional light, into the whole drawable, before the UI pass draws over it.
///
///   Kept:    the pass draws into a target of its own, colour and depth kept from frame to frame,
///            and copies it into the drawable. It draws again only what changed since the last
///            frame: the screen areas of renderers that appeared, went or changed (their mesh,
///            transform, colours, dissolve), whole; and where their shadows may fall, only the
///            renderers that take them there, over the kept depth. A frame in which nothing
///            changed only copies. A change of the camera, the light, the shadow map's box or the
///            drawable's size draws everything. What is drawn again comes out exactly as a whole
///            frame draws it.
///   Shadows: one shadow map from the light, fitted to the part of the scene the camera sees and
///            snapped to whole texels and steps of its box, so that it neither shimmers nor refits
///            as things move a little; only the texels of casters that changed are drawn again.
///            Casters that have cast the same shadow for a while are kept in a map of their own,
///            drawn again only where one of them joins, changes or goes: the shadow map's texels
///            drawn again start from a copy of it, and only the casters that move are drawn over.
///            Sampled with one bilinear comparison (edges about a texel wide), only by the
///            renderers that lie behind a caster as the light sees them.
///   Shading: a stylised ramp: wrapped (half-Lambert) diffuse through a soft two-band step,
///            hemispheric ambient, a rim light along silhouettes, optional distance fog; vertex
///            colours times the material's base colour; computed in linear light at the vertices
///            (the models' faces are flat), shown in sRGB, blended per pixel between sun and shadow.
///   Dissolve: a material's "_DissolveAmount" eats its surface with 3D noise (in the mesh's own
///            space, so the pattern moves with the object), with a glowing rim at the border; its
///            shadow dissolves alike. At 1 nothing is drawn at all.
///   Sky:     the camera's gradient fills what no surface covers.
///   Edges:   multisampled on a graphics card; not on a software rasteriser, where multisampling
///            costs more than all the rest of the pass.
///   Batching: in each area drawn, the renderers that share a mesh and a material are one instanced
///            draw; each mesh is uploaded once, on its first draw, and kept while something still
///            uses it. Renderers wholly outside the view, or outside the areas drawn, are skipped.
///            Surfaces are opaque (the base colour's alpha is ignored).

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
        /// Samples a pixel for smooth edges (multisampling); 1 draws without. The default, 0, takes
        /// 4 on a graphics card and 1 on a software rasteriser.
        int samples = 0;
    };
    /// Whole pixels or texels from `min` up to `max` (not included), y up as GL counts them: the
    /// pass's own unit of what it draws again.
    struct Area {
        glm::ivec2 min{0}, max{0};
        bool Empty() const { return min.x >= max.x || min.y >= max.y; }
    };
    /// What the last frame drew.
    struct Stats {
        int drawCalls = 0;            ///< instanced draws of the main view
        int instances = 0;            ///< renderers drawn in the main view (once for each area)
        int triangles = 0;            ///< triangles sent to the main view
        int shadowDrawCalls = 0;      ///< instanced draws into the shadow map
        int shadowTriangles = 0;      ///< triangles sent to the shadow map
        bool shadowMapDrawn = false;  ///< false when the whole map was kept from an earlier frame (or none)
        float redrawn = 0;            ///< the share of the drawable drawn again, 0 (only copied) to 1
        int meshesOnGpu = 0;          ///< meshes uploaded and kept
    };

    /// Needs a current OpenGL ES 3 context, which must outlive the pass. Throws RenderError when the
    /// shaders or the shadow map cannot be made.
    explicit ScenePass(const Settings& settings);
    ScenePass() : ScenePass(Settings{}) {}
    ~ScenePass();
    ScenePass(const ScenePass&) = delete;
    ScenePass& operator=(const ScenePass&) = delete;

    /// Draws the scene into the bound framebuffer, `drawableSize` pixels, covering all of it.
    /// Returns false and draws nothing when the scene has no active camera; the UI pass should then
    /// paint its own backdrop. Leaves depth testing, culling and blending off for the UI pass.
    bool Draw(const Scene& scene, glm::ivec2 drawableSize);
    /// Draws the scene into the pass's kept frame only, `drawableSize` pixels, as Draw does, but
    /// copies nothing into the bound framebuffer: see Redrawn and CopyInto.
    bool Render(const Scene& scene, glm::ivec2 drawableSize);
    /// Copies `areas` of the kept frame (drawable pixels, y up) into the same places of the bound
    /// framebuffer, which must be of the last frame's size and colour format.
    void CopyInto(const std::vector<Area>& areas) const;

    const Stats& LastFrame() const { return _stats; }
    /// Where the last frame drew again, apart from one another, y up; all of the drawable when it
    /// drew everything, none when it only kept what it had (or drew no scene).
    const std::vector<Area>& Redrawn() const { return _redrawn; }

private:
    struct Gl;
    /// What a renderer put into a frame: the frame's own copy of all that decides its pixels.
    struct Look {
        const MeshRenderer* renderer = nullptr;
        std::shared_ptr<const Mesh> mesh;  ///< held, so that its address is not another's meanwhile
        glm::mat4 model{1.0f};
        glm::vec4 baseColor{1.0f};
        glm::vec3 emission{0.0f};
        glm::vec3 dissolveEdge{0.0f};
        float dissolve = 0;
        bool visible = false;                      ///< inside the camera's view
        bool castsShadows = false;                 ///< into the shadow map
        bool receivesShadows = false;              ///< visible, and where a caster may shadow it
        glm::vec3 worldMin{0.0f}, worldMax{0.0f};  ///< bounds in the world
        Area onScreen;                             ///< the pixels it covers, when visible
        Area inShadowMap;                          ///< the texels it covers, when it casts
        /// Frames in a row, this one included, that it has cast the same shadow (0: it casts none).
        int stillFrames = 0;
        /// Cast into the map of what stands still (see Shadows above), which holds it this frame.
        bool inStillMap = false;
        /// Whether the same pixels, or the same texels, come of `other`.
        bool LooksAs(const Look& other) const;
        bool ShadowsAs(const Look& other) const;
    };
    struct Item {
        const Material* material;
        bool mirrored;               ///< a negative scale turns the triangles' winding around
        glm::vec3 viewMin, viewMax;  ///< bounds in the camera's space
        /// Bounds in the light's space, found when fitting the shadow map.
        glm::vec3 lightMin{0.0f}, lightMax{0.0f};
        Look look;
    };
    struct Batch {
        const MeshRenderer* renderer;  ///< the first one, whose mesh is uploaded
        const Material* material;
        bool receivesShadows;
        bool mirrored;
        int first;  ///< into the instance buffer
        int count;
        float nearest;  ///< the depth in the camera's space of its nearest instance (larger is nearer)
    };
    /// One area drawn again, with the batches of what overlaps it.
    struct Redraw {
        Area area;
        int firstBatch;
        int batchCount;
    };
    /// A renderer drawn again over what is kept, where a shadow that changed may fall on it.
    struct Shading {
        std::size_t item;
        Area area;
    };
    struct Instance {
        glm::mat4 model;
        glm::mat3 normal;
    };
    /// All that decides every pixel at once: when any of it changes, everything is drawn again.
    struct View {
        glm::ivec2 drawableSize{0};
        glm::mat4 viewProjection{0.0f};
        glm::vec3 cameraPosition{0.0f}, toCamera{0.0f};
        glm::vec3 fog{0.0f}, skyTop{0.0f}, skyHorizon{0.0f};
        glm::vec3 toLight{0.0f}, lightColor{0.0f}, ambientSky{0.0f}, ambientGround{0.0f};
        float shadowStrength = 0;
        bool shadows = false;
        glm::mat4 lightViewProjection{0.0f};
        float texelSize = 0;
        bool operator==(const View&) const = default;
    };

    void Collect(const Scene& scene, const glm::mat4& view, float halfWidth, float halfHeight, float nearClip,
                 float farClip, glm::ivec2 drawableSize);
    /// The light's view and projection fitted around what the camera sees, which items cast into
    /// it and which receive shadows, and where; false when nothing casts any.
    bool FitShadow(const glm::mat4& view, const glm::vec3& lightDirection, float halfWidth, float halfHeight,
                   float nearClip, float farClip, glm::mat4& lightViewProjection, float& texelSize);
    /// Adds to the areas to draw again, in the view and in the shadow map, those where this
    /// frame's looks differ from the last frame's (seen as `now` shows them), and to `shaded` the
    /// renderers that the shadows of those that differ may fall on, with where.
    void FindChanges(const View& now, std::vector<Area>& view, std::vector<Area>& shadowMap,
                     std::vector<Shading>& shaded) const;
    /// Which items an area's batches hold.
    enum class Casters { None, All, Still, Moving };
    /// Batches of the items that overlap each area, appended to `redraws`: those seen, or for the
    /// shadow map (`casters` not None) those that cast into it, all of them or those in the map of
    /// what stands still or those not.
    void BuildBatches(const std::vector<Area>& areas, Casters casters, std::vector<Redraw>& redraws);
    /// Counts how long each caster has cast the same shadow, and adds to `still` the texels where
    /// the map of what stands still differs from the last frame's (none unless `kept`: the light's
    /// box is the last frame's, so that the map's texels are).
    void FindStillCasters(bool kept, std::vector<Area>& still);
    /// One batch for each renderer shaded, in its area, appended to `redraws`.
    void BuildBatches(const std::vector<Shading>& shaded, std::vector<Redraw>& redraws);
    /// Into the shadow map, or into the view (looking shadows up when `shadowsLookedUp`).
    void DrawBatches(const Redraw& redraw, bool shadowPass, bool shadowsLookedUp);
    /// The kept target of the drawable's size, made or remade when the size changes; false when it
    /// was (re)made, and holds nothing yet.
    bool PrepareTarget(glm::ivec2 drawableSize);
    void Release();

    Settings _settings;
    std::unique_ptr<Gl> _gl;
    std::vector<Item> _items;
    std::vector<Batch> _batches;
    std::vector<Instance> _instances;
    std::vector<Look> _looks;  ///< the last frame's, by renderer
    View _view;                ///< the last frame's
    Stats _stats;
    std::vector<Area> _redrawn;  ///< the last frame's
    std::int64_t _frame = 0;
};

}  // namespace engine::render
