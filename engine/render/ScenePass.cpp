#include "engine/render/ScenePass.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/GlProgram.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace engine::render {
namespace {

// Vertex attribute locations shared by every program: the mesh's, then the instance's.
constexpr GLuint POSITION = 0, NORMAL = 1, COLOR = 2, MODEL = 3, NORMAL_MATRIX = 7;

/// The light's box is fitted in steps of this many world units, so that it keeps its texel size
/// while the camera moves a little.
constexpr float SHADOW_EXTENT_STEP = 0.5f;
/// Frames between looks for meshes that nothing draws any more.
constexpr std::int64_t PRUNE_INTERVAL = 240;
/// Texels along the shadow map's edges that are never drawn into (wider than a lookup's reach).
constexpr int SHADOW_BORDER = 1;
/// How far from a caster, in shadow-map texels, a lookup can read what it drew: the normal offset
/// and the filter's reach, with some to spare.
constexpr float SHADOW_REACH_TEXELS = 3.0f;
/// Areas drawn again in one frame, at most, in the view and in the shadow map: more are merged.
constexpr std::size_t MAX_AREAS = 4;
/// Areas of one renderer drawn again for the shadows that fall on it, at most.
constexpr std::size_t MAX_SHADED_AREAS = 2;
/// Frames a caster casts the same shadow before it joins the map of what stands still: a thing at
/// rest for half a second is likely to stay so.
constexpr int STILL_FRAMES = 30;

// The lit programs come in variants: with the shadow looked up (SHADOWS defined) or not, and for
// dissolving materials (DISSOLVE defined), which carry the mesh-space position to the fragments and
// pay for the noise.
constexpr const char* NOISE = R"(
float Hash(vec3 p) {
    p = fract(p * 0.3183099 + vec3(0.71, 0.113, 0.419));
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
float ValueNoise(vec3 x) {
    vec3 i = floor(x);
    vec3 f = fract(x);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(mix(Hash(i), Hash(i + vec3(1, 0, 0)), f.x), mix(Hash(i + vec3(0, 1, 0)), Hash(i + vec3(1, 1, 0)), f.x), f.y),
               mix(mix(Hash(i + vec3(0, 0, 1)), Hash(i + vec3(1, 0, 1)), f.x), mix(Hash(i + vec3(0, 1, 1)), Hash(i + vec3(1, 1, 1)), f.x), f.y),
               f.z);
}
// 0 up to just below 1, spread evenly enough that the amount reads as the fraction eaten.
float DissolveNoise(vec3 p) {
    float n = 0.65 * ValueNoise(p * 5.0) + 0.35 * ValueNoise(p * 11.0 + 7.3);
    return smoothstep(0.18, 0.82, n) * 0.998;
}
)";

// On a software rasteriser every instruction of a fragment shader is paid for each pixel, while the
// vertices are few: the lighting is worked out at the vertices, up to the display's colours, and the
// fragments only look up the shadow and blend between the colours in the sun and in the shadow.
// The models are low-poly with flat faces, whose vertices share their face's normal, so the result is
// the same there; on the few smooth parts the ramp's band is interpolated across a triangle.
constexpr const char* LIT_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in mat4 aModel;
layout(location = 7) in mat3 aNormalMatrix;
uniform mat4 uViewProjection;
uniform vec4 uBaseColor;
uniform vec3 uEmission;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPosition;
uniform vec3 uToCamera;
uniform vec3 uFog;  // start, 1 / (end - start), amount
uniform vec3 uFogColor;
// Few varyings: a software rasteriser sets up every one of them for every triangle.
out vec3 vSunlit;  // the colour shown in full sun
#ifdef SHADOWS
uniform mat4 uShadowMatrix;
uniform float uNormalOffset;
uniform float uShadowStrength;
out vec3 vShadowed;  // the colour shown in full shadow
out vec3 vShadow;
#endif
#ifdef DISSOLVE
out vec3 vLocal;
#endif
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vec3 normal = normalize(aNormalMatrix * aNormal);
    vec3 albedo = aColor.rgb * uBaseColor.rgb;
    float wrapped = dot(normal, uToLight) * 0.5 + 0.5;
    // A soft two-band ramp, with some of the smooth gradient kept so that forms stay round.
    float ramp = smoothstep(0.42, 0.58, wrapped);
    float diffuse = mix(wrapped * wrapped, ramp, 0.6);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, normal.y * 0.5 + 0.5);
    // A rim of light along the silhouette, brighter on the lit side.
    float rim = 1.0 - clamp(dot(normal, uToCamera), 0.0, 1.0);
    rim *= rim;
    rim *= rim;
    vec3 rimTint = rim * 0.35 * (0.4 + 0.6 * albedo);
    // The colour is the light that always reaches the surface plus the sun's share, which a shadow
    // takes away.
    vec3 always = (albedo + rimTint) * ambient + uEmission;
    vec3 sun = uLightColor * (albedo * diffuse + rimTint * ramp);
    float depth = dot(uCameraPosition - world.xyz, uToCamera);
    float fog = clamp((depth - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z;
    // To the display: a square root is close to sRGB's curve, and far cheaper than pow.
    vSunlit = sqrt(clamp(mix(always + sun, uFogColor, fog), 0.0, 1.0));
#ifdef SHADOWS
    vShadowed = sqrt(clamp(mix(always + sun * (1.0 - uShadowStrength), uFogColor, fog), 0.0, 1.0));
    // Looking up the shadow a little off the surface keeps it from shadowing itself.
    vShadow = (uShadowMatrix * vec4(world.xyz + normal * uNormalOffset, 1.0)).xyz;
#endif
#ifdef DISSOLVE
    vLocal = aPosition;
#endif
    gl_Position = uViewProjection * world;
}
)";

constexpr const char* LIT_FRAGMENT = R"(
in vec3 vSunlit;
#ifdef SHADOWS
precision highp sampler2DShadow;
in vec3 vShadowed;
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
#endif
#ifdef DISSOLVE
in vec3 vLocal;
uniform float uDissolve;
uniform vec3 uDissolveEdge;  // as shown
#endif
out vec4 outColor;

#ifdef SHADOWS
// One comparison, filtered between the four nearest texels: an edge about a texel wide. The map's
// border is never drawn into, so what lies outside it reads as lit without a test, and a depth
// beyond its far plane is clamped to it.
float Sunlight(vec3 coord) {
    return texture(uShadowMap, coord);
}
#endif

void main() {
#ifdef DISSOLVE
    float n = DissolveNoise(vLocal);
    if (n < uDissolve)
        discard;
    float edge = 1.0 - smoothstep(0.0, 0.1, n - uDissolve);
#endif
#ifdef SHADOWS
    vec3 color = mix(vShadowed, vSunlit, Sunlight(vShadow));
#else
    vec3 color = vSunlit;
#endif
#ifdef DISSOLVE
    color = mix(color, uDissolveEdge, edge);
#endif
    outColor = vec4(color, 1.0);
}
)";

constexpr const char* SHADOW_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;
uniform mat4 uViewProjection;
#ifdef DISSOLVE
out vec3 vLocal;
#endif
void main() {
#ifdef DISSOLVE
    vLocal = aPosition;
#endif
    gl_Position = uViewProjection * aModel * vec4(aPosition, 1.0);
}
)";

constexpr const char* SHADOW_FRAGMENT = R"(
#ifdef DISSOLVE
in vec3 vLocal;
uniform float uDissolve;
#endif
void main() {
#ifdef DISSOLVE
    if (DissolveNoise(vLocal) < uDissolve)
        discard;
#endif
}
)";

/// A program of the pass, with shadows looked up or not, plain or dissolving.
GLuint BuildVariant(const char* what, const char* vertexBody, const char* fragmentBody, bool shadows,
                    bool dissolve) {
    const std::string header = std::string("#version 300 es\n") + (shadows ? "#define SHADOWS\n" : "") +
                               (dissolve ? "#define DISSOLVE\n" : "");
    const std::string vertex = header + vertexBody;
    const std::string fragment = header + "precision highp float;\n" + NOISE + fragmentBody;
    return BuildProgram(what, vertex.c_str(), fragment.c_str());
}

/// Rows of the sky's strip: its gradient is worked out at their edges, straight between them.
constexpr int SKY_BANDS = 8;

constexpr const char* SKY_VERTEX = R"(#version 300 es
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform float uBands;
out vec3 vColor;
void main() {
    // A strip of bands over the whole view, at the far plane, its colour shown at each band's edges.
    float height = float(gl_VertexID >> 1) / uBands;
    vec3 color = mix(uHorizon, uTop, smoothstep(0.0, 1.0, height));
    vColor = sqrt(clamp(color, 0.0, 1.0));
    gl_Position = vec4(float((gl_VertexID & 1) << 1) - 1.0, height * 2.0 - 1.0, 1.0, 1.0);
}
)";

constexpr const char* SKY_FRAGMENT = R"(#version 300 es
precision mediump float;
in vec3 vColor;
out vec4 outColor;
void main() {
    outColor = vec4(vColor, 1.0);
}
)";

struct GpuMesh {
    GLuint vertexArray = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
    GLsizei indexCount = 0;
    std::shared_ptr<const Mesh> keep;  ///< so that the address is not reused while uploaded
};

GLint Uniform(GLuint program, const char* name) {
    return glGetUniformLocation(program, name);
}

void SetVec3(GLint location, const glm::vec3& value) {
    glUniform3f(location, value.x, value.y, value.z);
}

/// True when GL draws on the CPU (Mesa's llvmpipe or softpipe, SwiftShader).
bool SoftwareRasteriser() {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string name = renderer ? renderer : "";
    return name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
           name.find("SwiftShader") != std::string::npos;
}

const Material& DefaultMaterial() {
    static const Material material;
    return material;
}

/// The bounds of a box's eight corners after a transform.
void TransformBounds(const glm::mat4& transform, const glm::vec3& min, const glm::vec3& max,
                     glm::vec3& outMin, glm::vec3& outMax) {
    outMin = glm::vec3(INFINITY);
    outMax = glm::vec3(-INFINITY);
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 point{corner & 1 ? max.x : min.x, corner & 2 ? max.y : min.y,
                              corner & 4 ? max.z : min.z};
        const glm::vec3 moved = glm::vec3(transform * glm::vec4(point, 1.0f));
        outMin = glm::min(outMin, moved);
        outMax = glm::max(outMax, moved);
    }
}

}  // namespace

/// The lit program's uniforms, in any variant (those a variant lacks are -1, which GL ignores).
struct LitProgram {
    GLuint id = 0;
    GLint viewProjection = -1, shadowMatrix = -1, normalOffset = -1, baseColor = -1, cameraPosition = -1,
          toCamera = -1, fog = -1, emission = -1, dissolve = -1, dissolveEdge = -1, toLight = -1,
          lightColor = -1, ambientSky = -1, ambientGround = -1, shadowStrength = -1, fogColor = -1;

    void Find() {
        viewProjection = Uniform(id, "uViewProjection");
        shadowMatrix = Uniform(id, "uShadowMatrix");
        normalOffset = Uniform(id, "uNormalOffset");
        baseColor = Uniform(id, "uBaseColor");
        cameraPosition = Uniform(id, "uCameraPosition");
        toCamera = Uniform(id, "uToCamera");
        fog = Uniform(id, "uFog");
        emission = Uniform(id, "uEmission");
        dissolve = Uniform(id, "uDissolve");
        dissolveEdge = Uniform(id, "uDissolveEdge");
        toLight = Uniform(id, "uToLight");
        lightColor = Uniform(id, "uLightColor");
        ambientSky = Uniform(id, "uAmbientSky");
        ambientGround = Uniform(id, "uAmbientGround");
        shadowStrength = Uniform(id, "uShadowStrength");
        fogColor = Uniform(id, "uFogColor");
        glUseProgram(id);
        glUniform1i(Uniform(id, "uShadowMap"), 0);
    }
};

struct ShadowProgram {
    GLuint id = 0;
    GLint viewProjection = -1, dissolve = -1;
};

struct ScenePass::Gl {
    /// By shadows looked up (no, yes), then by dissolving (no, yes).
    std::array<std::array<LitProgram, 2>, 2> lit;
    std::array<ShadowProgram, 2> shadow;  ///< plain, dissolving
    GLuint sky = 0;
    GLint skyTop = -1, skyHorizon = -1, skyBands = -1;
    GLuint shadowMap = 0;
    GLuint shadowFramebuffer = 0;
    /// What stands still, as the shadow map holds it: copied in where the map is drawn again.
    GLuint stillMap = 0;
    GLuint stillFramebuffer = 0;
    GLuint instanceBuffer = 0;
    GLuint emptyArray = 0;
    // The kept view (multisampled or not), copied into the drawable at the end of every frame.
    GLuint target = 0;
    GLuint targetColor = 0;
    GLuint targetDepth = 0;
    glm::ivec2 targetSize{0};
    GLenum targetFormat = GL_RGBA8;
    int samples = 1;
    std::unordered_map<const Mesh*, GpuMesh> meshes;

    GpuMesh& Upload(const MeshRenderer& renderer);
    void PointInstances(int first) const;
    void Forget(GpuMesh& mesh) const;
};

GpuMesh& ScenePass::Gl::Upload(const MeshRenderer& renderer) {
    const std::shared_ptr<const Mesh>& mesh = renderer.GetMesh();
    auto [found, added] = meshes.try_emplace(mesh.get());
    GpuMesh& gpu = found->second;
    if (!added)
        return gpu;
    gpu.keep = mesh;
    gpu.indexCount = static_cast<GLsizei>(mesh->Indices().size());
    glGenVertexArrays(1, &gpu.vertexArray);
    glBindVertexArray(gpu.vertexArray);
    glGenBuffers(1, &gpu.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->Vertices().size() * sizeof(MeshVertex)),
                 mesh->Vertices().data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(POSITION);
    glVertexAttribPointer(POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(NORMAL);
    glVertexAttribPointer(NORMAL, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(COLOR);
    glVertexAttribPointer(COLOR, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, color)));
    for (GLuint i = 0; i < 7; ++i) {
        glEnableVertexAttribArray(MODEL + i);
        glVertexAttribDivisor(MODEL + i, 1);
    }
    glGenBuffers(1, &gpu.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh->Indices().size() * sizeof(std::uint32_t)),
                 mesh->Indices().data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    return gpu;
}

void ScenePass::Gl::PointInstances(int first) const {
    // ES 3.0 has no base instance: the instance attributes start at the batch's first instance.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    const std::size_t base = static_cast<std::size_t>(first) * sizeof(Instance);
    for (GLuint column = 0; column < 4; ++column)
        glVertexAttribPointer(
            MODEL + column, 4, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<const void*>(base + offsetof(Instance, model) + column * sizeof(glm::vec4)));
    for (GLuint column = 0; column < 3; ++column)
        glVertexAttribPointer(
            NORMAL_MATRIX + column, 3, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<const void*>(base + offsetof(Instance, normal) + column * sizeof(glm::vec3)));
}

void ScenePass::Gl::Forget(GpuMesh& mesh) const {
    glDeleteVertexArrays(1, &mesh.vertexArray);
    glDeleteBuffers(1, &mesh.vertices);
    glDeleteBuffers(1, &mesh.indices);
}

ScenePass::ScenePass(const Settings& settings) : _settings(settings), _gl(std::make_unique<Gl>()) {
    Gl& gl = *_gl;
    try {
        for (const bool dissolve : {false, true}) {
            for (const bool shadows : {false, true}) {
                LitProgram& lit = gl.lit[shadows][dissolve];
                lit.id = BuildVariant(dissolve ? "dissolving scene" : "scene", LIT_VERTEX, LIT_FRAGMENT,
                                      shadows, dissolve);
                lit.Find();
            }
            ShadowProgram& shadow = gl.shadow[dissolve];
            shadow.id = BuildVariant(dissolve ? "dissolving shadow" : "shadow", SHADOW_VERTEX,
                                     SHADOW_FRAGMENT, false, dissolve);
            shadow.viewProjection = Uniform(shadow.id, "uViewProjection");
            shadow.dissolve = Uniform(shadow.id, "uDissolve");
        }
        gl.sky = BuildProgram("sky", SKY_VERTEX, SKY_FRAGMENT);
    } catch (...) {
        Release();  // the destructor does not run for a constructor that throws
        throw;
    }
    gl.skyTop = Uniform(gl.sky, "uTop");
    gl.skyHorizon = Uniform(gl.sky, "uHorizon");
    gl.skyBands = Uniform(gl.sky, "uBands");
    glUseProgram(0);

    GLenum status = GL_FRAMEBUFFER_COMPLETE;
    for (const bool still : {false, true}) {
        GLuint& map = still ? gl.stillMap : gl.shadowMap;
        GLuint& framebuffer = still ? gl.stillFramebuffer : gl.shadowFramebuffer;
        glGenTextures(1, &map);
        glBindTexture(GL_TEXTURE_2D, map);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT16, _settings.shadowMapSize,
                       _settings.shadowMapSize);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map, 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (const GLenum made = glCheckFramebufferStatus(GL_FRAMEBUFFER); made != GL_FRAMEBUFFER_COMPLETE)
            status = made;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glGenBuffers(1, &gl.instanceBuffer);
    glGenVertexArrays(1, &gl.emptyArray);
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    const int samples = _settings.samples > 0 ? _settings.samples : SoftwareRasteriser() ? 1 : 4;
    gl.samples = std::clamp(samples, 1, std::max(maxSamples, 1));
    // Resolving into the drawable needs the same colour format as the drawable's.
    GLint red = 0, green = 0, blue = 0, alpha = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, &red);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE,
                                          &green);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE,
                                          &blue);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE,
                                          &alpha);
    if (red != 8 || green != 8 || blue != 8 || (alpha != 0 && alpha != 8))
        gl.samples = 1;
    gl.targetFormat = alpha == 8 ? GL_RGBA8 : GL_RGB8;
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Release();
        throw RenderError("the shadow map cannot be drawn into (framebuffer status " +
                          std::to_string(status) + ")");
    }
}

ScenePass::~ScenePass() {
    Release();
}

void ScenePass::Release() {
    Gl& gl = *_gl;
    for (auto& [mesh, gpu] : gl.meshes) gl.Forget(gpu);
    gl.meshes.clear();
    // Deleting the name 0 is ignored, so whatever was made is freed and the rest is harmless.
    glDeleteFramebuffers(1, &gl.target);
    glDeleteRenderbuffers(1, &gl.targetColor);
    glDeleteRenderbuffers(1, &gl.targetDepth);
    glDeleteVertexArrays(1, &gl.emptyArray);
    glDeleteBuffers(1, &gl.instanceBuffer);
    glDeleteFramebuffers(1, &gl.shadowFramebuffer);
    glDeleteTextures(1, &gl.shadowMap);
    glDeleteFramebuffers(1, &gl.stillFramebuffer);
    glDeleteTextures(1, &gl.stillMap);
    glDeleteProgram(gl.sky);
    for (const auto& variants : gl.lit)
        for (const LitProgram& lit : variants) glDeleteProgram(lit.id);
    for (const ShadowProgram& shadow : gl.shadow) glDeleteProgram(shadow.id);
    gl = Gl{};
}

namespace {

using Area = ScenePass::Area;

Area Union(const Area& a, const Area& b) {
    return {glm::min(a.min, b.min), glm::max(a.max, b.max)};
}
bool Overlap(const Area& a, const Area& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}
std::int64_t Size(const Area& area) {
    return area.Empty() ? 0 : std::int64_t{area.max.x - area.min.x} * std::int64_t{area.max.y - area.min.y};
}
/// The whole cells that a span of `min` to `max` (in cells) touches, a cell more on each side for
/// rounding, within `bounds`.
Area Cover(const glm::vec2& min, const glm::vec2& max, const Area& bounds) {
    const glm::ivec2 low = glm::ivec2(glm::floor(min)) - 1, high = glm::ivec2(glm::ceil(max)) + 1;
    const Area area{glm::clamp(low, bounds.min, bounds.max), glm::clamp(high, bounds.min, bounds.max)};
    return area.Empty() ? Area{} : area;
}
/// Adds an area to a list, merged with those it overlaps, so that the list's areas stay apart.
void Add(std::vector<Area>& areas, Area area) {
    if (area.Empty())
        return;
    for (std::size_t i = 0; i < areas.size();) {
        if (Overlap(areas[i], area)) {
            area = Union(area, areas[i]);
            areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(i));
            i = 0;
        } else {
            ++i;
        }
    }
    areas.push_back(area);
}
/// Merges the areas down to a few, the pairs that waste the least first; one area covers the
/// whole when together they are most of it, as one pass over it costs less then.
void Settle(std::vector<Area>& areas, const Area& whole, std::size_t most = MAX_AREAS) {
    while (areas.size() > most) {
        std::size_t bestA = 0, bestB = 1;
        std::int64_t least = INT64_MAX;
        for (std::size_t a = 0; a < areas.size(); ++a)
            for (std::size_t b = a + 1; b < areas.size(); ++b) {
                const std::int64_t waste = Size(Union(areas[a], areas[b])) - Size(areas[a]) - Size(areas[b]);
                if (waste < least) {
                    least = waste;
                    bestA = a;
                    bestB = b;
                }
            }
        const Area merged = Union(areas[bestA], areas[bestB]);
        areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(bestB));
        areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(bestA));
        Add(areas, merged);
    }
    std::int64_t total = 0;
    for (const Area& area : areas) total += Size(area);
    if (total * 3 > Size(whole) * 2)
        areas = {whole};
}

/// World-space bounds.
struct Box {
    glm::vec3 min, max;
};
/// Adds a box to a list, merged with those it overlaps.
void Add(std::vector<Box>& boxes, Box box) {
    for (std::size_t i = 0; i < boxes.size();) {
        const Box& other = boxes[i];
        if (glm::all(glm::lessThan(box.min, other.max)) && glm::all(glm::lessThan(other.min, box.max))) {
            box = {glm::min(box.min, other.min), glm::max(box.max, other.max)};
            boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(i));
            i = 0;
        } else {
            ++i;
        }
    }
    boxes.push_back(box);
}
/// The pixels of a receiver (its world bounds, the pixels it covers) that a shadow of what lies
/// in `caster` can fall on: where the caster, drawn out along the light (`light`, pointing down),
/// meets the receiver's bounds.
Area ShadowOn(const Box& caster, const glm::vec3& light, const Box& receiver, const Area& receiverOnScreen,
              const glm::mat4& viewProjection, const Area& screen) {
    // The caster's sweep between the heights of the receiver: its extremes lie at the caster's
    // corners slid along the light to either height, or on the part of the caster itself between
    // them.
    const float low = receiver.min.y, high = receiver.max.y;
    glm::vec3 min(INFINITY), max(-INFINITY);
    const auto take = [&](const glm::vec3& point) {
        min = glm::min(min, point);
        max = glm::max(max, point);
    };
    const float sliceLow = std::max(caster.min.y, low), sliceHigh = std::min(caster.max.y, high);
    for (int index = 0; index < 8; ++index) {
        const glm::vec3 corner{index & 1 ? caster.max.x : caster.min.x,
                               index & 2 ? caster.max.y : caster.min.y,
                               index & 4 ? caster.max.z : caster.min.z};
        if (sliceLow <= sliceHigh)
            take({corner.x, index & 2 ? sliceHigh : sliceLow, corner.z});
        const float toLow = (corner.y - low) / -light.y;
        if (toLow < 0)
            continue;  // already below the receiver
        take(corner + light * std::max((corner.y - high) / -light.y, 0.0f));
        take(corner + light * toLow);
    }
    min = glm::max(min, receiver.min);
    max = glm::min(max, receiver.max);
    if (glm::any(glm::greaterThan(min, max)))
        return {};
    glm::vec2 pixelMin(INFINITY), pixelMax(-INFINITY);
    const glm::vec2 half = glm::vec2(screen.max) * 0.5f;
    for (int index = 0; index < 8; ++index) {
        const glm::vec3 corner{index & 1 ? max.x : min.x, index & 2 ? max.y : min.y,
                               index & 4 ? max.z : min.z};
        const glm::vec2 pixel = (glm::vec2(viewProjection * glm::vec4(corner, 1.0f)) + 1.0f) * half;
        pixelMin = glm::min(pixelMin, pixel);
        pixelMax = glm::max(pixelMax, pixel);
    }
    const Area area = Cover(pixelMin, pixelMax, screen);
    const Area within{glm::max(area.min, receiverOnScreen.min), glm::min(area.max, receiverOnScreen.max)};
    return within.Empty() ? Area{} : within;
}

}  // namespace

bool ScenePass::Look::LooksAs(const Look& other) const {
    return mesh == other.mesh && model == other.model && baseColor == other.baseColor &&
           emission == other.emission && dissolveEdge == other.dissolveEdge && dissolve == other.dissolve &&
           visible == other.visible && receivesShadows == other.receivesShadows && ShadowsAs(other);
}

bool ScenePass::Look::ShadowsAs(const Look& other) const {
    return castsShadows == other.castsShadows &&
           (!castsShadows || (mesh == other.mesh && model == other.model && dissolve == other.dissolve));
}

void ScenePass::Collect(const Scene& scene, const glm::mat4& view, float halfWidth, float halfHeight,
                        float nearClip, float farClip, glm::ivec2 drawableSize) {
    _items.clear();
    const Area screen{{0, 0}, drawableSize};
    const glm::vec2 pixelsPerUnit = glm::vec2(drawableSize) / glm::vec2(2 * halfWidth, 2 * halfHeight);
    const glm::vec2 halfView(halfWidth, halfHeight);
    for (const MeshRenderer* renderer : MeshRenderer::Live()) {
        const Mesh* mesh = renderer->GetMesh().get();
        if (&renderer->GetScene() != &scene || !mesh || mesh->Indices().empty())
            continue;
        const Material* material =
            renderer->SharedMaterial() ? renderer->SharedMaterial().get() : &DefaultMaterial();
        if (material->DissolveAmount() >= 1.0f)
            continue;
        const glm::mat4 model = renderer->Owner().LocalToWorld();
        glm::vec3 min, max;
        TransformBounds(view * model, mesh->BoundsMin(), mesh->BoundsMax(), min, max);
        const bool visible = max.x >= -halfWidth && min.x <= halfWidth && max.y >= -halfHeight &&
                             min.y <= halfHeight && max.z >= -farClip && min.z <= -nearClip;
        if (!visible && !renderer->CastsShadows())
            continue;
        Item& item = _items.emplace_back();
        item.material = material;
        item.mirrored = glm::determinant(glm::mat3(model)) < 0;
        item.viewMin = min;
        item.viewMax = max;
        Look& look = item.look;
        TransformBounds(model, mesh->BoundsMin(), mesh->BoundsMax(), look.worldMin, look.worldMax);
        look.renderer = renderer;
        look.mesh = renderer->GetMesh();
        look.model = model;
        look.baseColor = material->BaseColor();
        look.emission = material->Emission();
        look.dissolveEdge = material->DissolveEdgeColor();
        look.dissolve = material->DissolveAmount();
        look.visible = visible;
        look.castsShadows = renderer->CastsShadows();
        if (visible)
            look.onScreen = Cover((glm::vec2(min) + halfView) * pixelsPerUnit,
                                  (glm::vec2(max) + halfView) * pixelsPerUnit, screen);
    }
}

void ScenePass::FindChanges(const View& now, std::vector<Area>& view, std::vector<Area>& shadowMap,
                            std::vector<Shading>& shaded) const {
    std::vector<Box> shadowed;  // where casters that changed were or are, and a lookup's reach beyond
    const float reach = SHADOW_REACH_TEXELS * now.texelSize;
    const auto gone = [&](const Look& look) {
        Add(view, look.onScreen);
        if (look.castsShadows) {
            Add(shadowMap, look.inShadowMap);
            Add(shadowed, {look.worldMin - reach, look.worldMax + reach});
        }
    };
    // Both lists are in the order of their renderers.
    auto last = _looks.begin();
    for (const Item& item : _items) {
        const Look& look = item.look;
        for (; last != _looks.end() && last->renderer < look.renderer; ++last) gone(*last);
        if (last != _looks.end() && last->renderer == look.renderer) {
            if (!look.LooksAs(*last)) {
                Add(view, last->onScreen);
                Add(view, look.onScreen);
                if (!look.ShadowsAs(*last)) {
                    gone(*last);
                    gone(look);
                }
            }
            ++last;
        } else {
            gone(look);  // new: it covers what it would have covered had it been there and gone
        }
    }
    for (; last != _looks.end(); ++last) gone(*last);

    // A shadow that changed changes what it falls on, or fell on: the renderers that take shadows
    // where they lie along the light from where its caster was or is. Only they need drawing
    // again there, over the kept depth, which hides them where something else is in front. They
    // are this frame's: one that changed is drawn again anyway.
    const Area screen{{0, 0}, now.drawableSize};
    const glm::vec3 light = -now.toLight;
    if (!shadowed.empty() && light.y > -0.05f) {
        Add(view, screen);  // a light along the ground: shadows reach far
        return;
    }
    std::vector<Area> areas;
    for (std::size_t i = 0; i < _items.size(); ++i) {
        const Look& look = _items[i].look;
        if (!look.receivesShadows)
            continue;
        areas.clear();
        for (const Box& caster : shadowed)
            Add(areas, ShadowOn(caster, light, {look.worldMin, look.worldMax}, look.onScreen,
                                now.viewProjection, screen));
        Settle(areas, look.onScreen, MAX_SHADED_AREAS);
        for (const Area& area : areas) shaded.push_back({i, area});
    }
}

void ScenePass::FindStillCasters(bool kept, std::vector<Area>& still) {
    // Both lists are in the order of their renderers.
    auto last = _looks.begin();
    for (Item& item : _items) {
        Look& look = item.look;
        for (; last != _looks.end() && last->renderer < look.renderer; ++last)
            if (last->inStillMap)
                Add(still, last->inShadowMap);  // gone
        const bool known = last != _looks.end() && last->renderer == look.renderer;
        look.stillFrames = !look.castsShadows               ? 0
                           : known && look.ShadowsAs(*last) ? last->stillFrames + 1
                                                            : 1;
        look.inStillMap = look.stillFrames >= STILL_FRAMES;
        if (known) {
            // One that left the map (it changed), or one that joined it; one that stays in it has
            // cast the same shadow all along.
            if (last->inStillMap != look.inStillMap)
                Add(still, last->inStillMap ? last->inShadowMap : look.inShadowMap);
            ++last;
        }
    }
    for (; last != _looks.end(); ++last)
        if (last->inStillMap)
            Add(still, last->inShadowMap);
    if (!kept)
        still.clear();  // the whole map is drawn
}

void ScenePass::BuildBatches(const std::vector<Area>& areas, Casters casters, std::vector<Redraw>& redraws) {
    const bool shadowMap = casters != Casters::None;
    const auto key = [&](std::size_t index) {
        const Item& item = _items[index];
        return std::make_tuple(item.look.mesh.get(), item.material, item.mirrored, item.look.receivesShadows);
    };
    std::vector<std::size_t> drawn;
    for (const Area& area : areas) {
        drawn.clear();
        for (std::size_t i = 0; i < _items.size(); ++i) {
            const Look& look = _items[i].look;
            const bool wanted = casters == Casters::All || (casters == Casters::Still && look.inStillMap) ||
                                (casters == Casters::Moving && !look.inStillMap);
            if (shadowMap ? look.castsShadows && wanted && Overlap(look.inShadowMap, area)
                          : look.visible && Overlap(look.onScreen, area))
                drawn.push_back(i);
        }
        std::sort(drawn.begin(), drawn.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
        const auto firstBatch = static_cast<std::ptrdiff_t>(_batches.size());
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            const Item& item = _items[drawn[i]];
            if (i == 0 || key(drawn[i - 1]) != key(drawn[i]))
                _batches.push_back({item.look.renderer, item.material, item.look.receivesShadows,
                                    item.mirrored, static_cast<int>(_instances.size()), 0, -INFINITY});
            Batch& batch = _batches.back();
            ++batch.count;
            batch.nearest = std::max(batch.nearest, item.viewMax.z);
            _instances.push_back({item.look.model, glm::inverseTranspose(glm::mat3(item.look.model))});
        }
        // Nearest first: surfaces hidden behind those drawn already fail the depth test before shading.
        if (!shadowMap)
            std::sort(_batches.begin() + firstBatch, _batches.end(),
                      [](const Batch& a, const Batch& b) { return a.nearest > b.nearest; });
        redraws.push_back({area, static_cast<int>(firstBatch),
                           static_cast<int>(_batches.size()) - static_cast<int>(firstBatch)});
    }
}

void ScenePass::BuildBatches(const std::vector<Shading>& shaded, std::vector<Redraw>& redraws) {
    for (const Shading& shading : shaded) {
        const Item& item = _items[shading.item];
        redraws.push_back({shading.area, static_cast<int>(_batches.size()), 1});
        _batches.push_back({item.look.renderer, item.material, item.look.receivesShadows, item.mirrored,
                            static_cast<int>(_instances.size()), 1, item.viewMax.z});
        _instances.push_back({item.look.model, glm::inverseTranspose(glm::mat3(item.look.model))});
    }
}

void ScenePass::DrawBatches(const Redraw& redraw, bool shadowPass, bool shadowsLookedUp) {
    Gl& gl = *_gl;
    GLuint program = 0;
    for (int index = redraw.firstBatch; index < redraw.firstBatch + redraw.batchCount; ++index) {
        const Batch& batch = _batches[static_cast<std::size_t>(index)];
        const GpuMesh& gpu = gl.Upload(*batch.renderer);
        const float dissolve = batch.material->DissolveAmount();
        // Only dissolving materials pay for the noise.
        const bool dissolving = dissolve > 0;
        if (shadowPass) {
            const ShadowProgram& shadow = gl.shadow[dissolving];
            if (std::exchange(program, shadow.id) != shadow.id)
                glUseProgram(shadow.id);
            if (dissolving)
                glUniform1f(shadow.dissolve, dissolve);
            ++_stats.shadowDrawCalls;
            _stats.shadowTriangles += gpu.indexCount / 3 * batch.count;
        } else {
            const LitProgram& lit = gl.lit[shadowsLookedUp && batch.receivesShadows][dissolving];
            if (std::exchange(program, lit.id) != lit.id)
                glUseProgram(lit.id);
            const glm::vec4& base = batch.material->BaseColor();
            glUniform4f(lit.baseColor, base.r, base.g, base.b, base.a);
            SetVec3(lit.emission, batch.material->Emission());
            if (dissolving) {
                glUniform1f(lit.dissolve, dissolve);
                SetVec3(lit.dissolveEdge,
                        glm::sqrt(glm::clamp(batch.material->DissolveEdgeColor(), 0.0f, 1.0f)));
            }
            ++_stats.drawCalls;
            _stats.instances += batch.count;
            _stats.triangles += gpu.indexCount / 3 * batch.count;
        }
        glFrontFace(batch.mirrored ? GL_CW : GL_CCW);
        glBindVertexArray(gpu.vertexArray);
        gl.PointInstances(batch.first);
        glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr, batch.count);
    }
    glBindVertexArray(0);
}

bool ScenePass::FitShadow(const glm::mat4& view, const glm::vec3& lightDirection, float halfWidth,
                          float halfHeight, float nearClip, float farClip, glm::mat4& lightViewProjection,
                          float& texelSize) {
    // The part of the camera's box that holds visible surfaces, in the camera's space.
    glm::vec3 min(INFINITY), max(-INFINITY);
    for (const Item& item : _items)
        if (item.look.visible) {
            min = glm::min(min, item.viewMin);
            max = glm::max(max, item.viewMax);
        }
    if (min.x > max.x)
        return false;
    const glm::vec3 low(-halfWidth, -halfHeight, -farClip), high(halfWidth, halfHeight, -nearClip);
    min = glm::clamp(min, low, high);
    max = glm::clamp(max, low, high);

    // The light's space turns with the light only, so that its texel grid stays put in the world.
    const glm::vec3 up = std::abs(lightDirection.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 lightView = glm::mat4_cast(glm::conjugate(LookRotation(lightDirection, up)));
    const glm::mat4 cameraToLight = lightView * glm::inverse(view);
    glm::vec3 seenMin, seenMax;
    TransformBounds(cameraToLight, min, max, seenMin, seenMax);
    // A shadow falls inside its caster's outline as the light sees it: the map needs to cover only
    // the casters, where the camera sees them, and reach from the nearest caster to the farthest
    // surface seen.
    glm::vec2 castersMin(INFINITY), castersMax(-INFINITY);
    float towardLight = -INFINITY;
    for (Item& item : _items) {
        TransformBounds(lightView * item.look.model, item.look.mesh->BoundsMin(), item.look.mesh->BoundsMax(),
                        item.lightMin, item.lightMax);
        bool& casts = item.look.castsShadows;
        if (!casts)
            continue;
        // A caster beside all that is seen, as the light sees it, throws no shadow into the view.
        casts = item.lightMax.x >= seenMin.x && item.lightMin.x <= seenMax.x &&
                item.lightMax.y >= seenMin.y && item.lightMin.y <= seenMax.y;
        if (!casts)
            continue;
        castersMin = glm::min(castersMin, glm::vec2(item.lightMin));
        castersMax = glm::max(castersMax, glm::vec2(item.lightMax));
        towardLight = std::max(towardLight, item.lightMax.z);
    }
    castersMin = glm::max(castersMin, glm::vec2(seenMin));
    castersMax = glm::min(castersMax, glm::vec2(seenMax));
    if (castersMin.x > castersMax.x || castersMin.y > castersMax.y)
        return false;
    // The box in steps, so that it stays put while the casters move a little inside it.
    const glm::vec2 span = castersMax - castersMin;
    const float extent = std::max(
        SHADOW_EXTENT_STEP, std::ceil(std::max(span.x, span.y) / SHADOW_EXTENT_STEP) * SHADOW_EXTENT_STEP);
    const int mapSize = _settings.shadowMapSize;
    texelSize = extent / static_cast<float>(mapSize);
    // Only what lies behind a caster as the light sees it, or within a lookup's reach of one, can
    // be in shadow: the rest of the view pays for no lookup.
    const glm::vec2 shadedMin = castersMin - SHADOW_REACH_TEXELS * texelSize,
                    shadedMax = castersMax + SHADOW_REACH_TEXELS * texelSize;
    for (Item& item : _items)
        item.look.receivesShadows = item.look.visible && item.lightMax.x >= shadedMin.x &&
                                    item.lightMin.x <= shadedMax.x && item.lightMax.y >= shadedMin.y &&
                                    item.lightMin.y <= shadedMax.y && item.lightMin.z <= towardLight;
    const glm::vec2 center = glm::floor((castersMin + castersMax) * 0.5f / texelSize + 0.5f) * texelSize;
    const float nearest =
        std::ceil(towardLight / SHADOW_EXTENT_STEP) * SHADOW_EXTENT_STEP + SHADOW_EXTENT_STEP;
    const float farthest =
        std::floor(seenMin.z / SHADOW_EXTENT_STEP) * SHADOW_EXTENT_STEP - SHADOW_EXTENT_STEP;
    const glm::vec2 corner = center - extent * 0.5f;
    const glm::mat4 projection =
        glm::ortho(corner.x, corner.x + extent, corner.y, corner.y + extent, -nearest, -farthest);
    lightViewProjection = projection * lightView;

    // Where each caster draws into the map.
    const Area map{{SHADOW_BORDER, SHADOW_BORDER}, {mapSize - SHADOW_BORDER, mapSize - SHADOW_BORDER}};
    for (Item& item : _items)
        if (item.look.castsShadows)
            item.look.inShadowMap = Cover((glm::vec2(item.lightMin) - corner) / texelSize,
                                          (glm::vec2(item.lightMax) - corner) / texelSize, map);
    return true;
}

bool ScenePass::PrepareTarget(glm::ivec2 drawableSize) {
    Gl& gl = *_gl;
    if (gl.targetSize == drawableSize)
        return true;
    if (!gl.target) {
        glGenFramebuffers(1, &gl.target);
        glGenRenderbuffers(1, &gl.targetColor);
        glGenRenderbuffers(1, &gl.targetDepth);
    }
    gl.targetSize = drawableSize;
    for (;;) {
        glBindRenderbuffer(GL_RENDERBUFFER, gl.targetColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, gl.samples > 1 ? gl.samples : 0, gl.targetFormat,
                                         drawableSize.x, drawableSize.y);
        glBindRenderbuffer(GL_RENDERBUFFER, gl.targetDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, gl.samples > 1 ? gl.samples : 0,
                                         GL_DEPTH_COMPONENT24, drawableSize.x, drawableSize.y);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, gl.target);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, gl.targetColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, gl.targetDepth);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status == GL_FRAMEBUFFER_COMPLETE)
            break;
        if (gl.samples <= 1)
            throw RenderError("the view cannot be drawn into (framebuffer status " + std::to_string(status) +
                              ")");
        gl.samples = 1;  // with rough edges from now on
    }
    return false;
}

bool ScenePass::Draw(const Scene& scene, glm::ivec2 drawableSize) {
    if (!Render(scene, drawableSize))
        return false;
    CopyInto({Area{{0, 0}, drawableSize}});
    return true;
}

void ScenePass::CopyInto(const std::vector<Area>& areas) const {
    GLint destination = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &destination);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _gl->target);
    for (const Area& area : areas)
        if (!area.Empty())
            glBlitFramebuffer(area.min.x, area.min.y, area.max.x, area.max.y, area.min.x, area.min.y,
                              area.max.x, area.max.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(destination));
}

bool ScenePass::Render(const Scene& scene, glm::ivec2 drawableSize) {
    _stats = {};
    _redrawn.clear();
    ++_frame;
    const Camera* camera = Camera::Active(scene);
    if (!camera || drawableSize.x <= 0 || drawableSize.y <= 0) {
        _looks.clear();
        _view = {};
        return false;
    }
    Gl& gl = *_gl;
    GLint destination = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &destination);
    const float aspect = static_cast<float>(drawableSize.x) / static_cast<float>(drawableSize.y);
    const float halfHeight = camera->OrthographicSize();
    const float halfWidth = halfHeight * aspect;
    const glm::mat4 view = camera->View();
    Collect(scene, view, halfWidth, halfHeight, camera->NearClip(), camera->FarClip(), drawableSize);
    const DirectionalLight* light = DirectionalLight::Active(scene);
    View now;
    now.drawableSize = drawableSize;
    now.viewProjection = camera->Projection(aspect) * view;
    now.cameraPosition = camera->Owner().Position();
    now.toCamera = glm::normalize(camera->Owner().Rotation() * glm::vec3(0, 0, 1));
    const float fogSpan = std::max(camera->FogEnd() - camera->FogStart(), 1e-3f);
    now.fog = {camera->FogStart(), 1.0f / fogSpan, std::clamp(camera->FogAmount(), 0.0f, 1.0f)};
    now.skyTop = camera->SkyTop();
    now.skyHorizon = camera->SkyHorizon();
    if (light) {
        now.toLight = -light->Direction();
        now.lightColor = light->Color() * light->Intensity();
        now.ambientSky = light->AmbientSky();
        now.ambientGround = light->AmbientGround();
        now.shadowStrength = light->ShadowStrength();
    } else {
        // No sun: an even light from all around, so that the scene is still seen.
        now.toLight = glm::vec3(0, 1, 0);
        now.ambientSky = glm::vec3(0.8f);
        now.ambientGround = glm::vec3(0.6f);
    }
    now.shadows = light && light->CastsShadows() && light->Intensity() > 0 &&
                  FitShadow(view, light->Direction(), halfWidth, halfHeight, camera->NearClip(),
                            camera->FarClip(), now.lightViewProjection, now.texelSize);
    if (!now.shadows)
        for (Item& item : _items) item.look.castsShadows = false;
    std::erase_if(_items, [](const Item& item) { return !item.look.visible && !item.look.castsShadows; });
    std::sort(_items.begin(), _items.end(),
              [](const Item& a, const Item& b) { return a.look.renderer < b.look.renderer; });

    // What to draw again: what changed, or everything.
    const Area wholeView{{0, 0}, drawableSize};
    const int mapSize = _settings.shadowMapSize;
    const Area wholeMap{{SHADOW_BORDER, SHADOW_BORDER}, {mapSize - SHADOW_BORDER, mapSize - SHADOW_BORDER}};
    const bool kept = PrepareTarget(drawableSize) && now == _view;
    std::vector<Area> viewAreas, shadowAreas;
    std::vector<Shading> shaded;
    if (kept) {
        FindChanges(now, viewAreas, shadowAreas, shaded);
    } else {
        viewAreas = {wholeView};
        shadowAreas = {wholeMap};
    }
    // The map of what stands still needs only the light's box to stay: the camera may move.
    const bool stillKept = now.shadows && _view.shadows &&
                           now.lightViewProjection == _view.lightViewProjection &&
                           now.texelSize == _view.texelSize;
    std::vector<Area> stillAreas;
    FindStillCasters(stillKept, stillAreas);
    if (!stillKept)
        stillAreas = {wholeMap};
    if (!now.shadows) {
        shadowAreas.clear();
        stillAreas.clear();
    }
    Settle(viewAreas, wholeView);
    Settle(shadowAreas, wholeMap);
    Settle(stillAreas, wholeMap);
    // What is drawn whole again needs no shading on top.
    std::erase_if(shaded, [&](const Shading& shading) {
        return std::any_of(viewAreas.begin(), viewAreas.end(), [&](const Area& area) {
            return glm::all(glm::greaterThanEqual(shading.area.min, area.min)) &&
                   glm::all(glm::lessThanEqual(shading.area.max, area.max));
        });
    });
    _batches.clear();
    _instances.clear();
    std::vector<Redraw> stillRedraws, shadowRedraws, viewRedraws, shadedRedraws;
    BuildBatches(stillAreas, Casters::Still, stillRedraws);
    BuildBatches(shadowAreas, Casters::Moving, shadowRedraws);
    BuildBatches(viewAreas, Casters::None, viewRedraws);
    BuildBatches(shaded, shadedRedraws);
    if (!_instances.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, gl.instanceBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instances.size() * sizeof(Instance)),
                     _instances.data(), GL_STREAM_DRAW);
    }

    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    glEnable(GL_CULL_FACE);
    if (!shadowRedraws.empty() || !stillRedraws.empty()) {
        _stats.shadowMapDrawn = true;
        glViewport(0, 0, mapSize, mapSize);
        // A border of the maps stays at the far plane: lookups outside the map read it, and find light.
        glDisable(GL_SCISSOR_TEST);
        if (!stillKept) {
            glBindFramebuffer(GL_FRAMEBUFFER, gl.stillFramebuffer);
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        if (!kept) {
            glBindFramebuffer(GL_FRAMEBUFFER, gl.shadowFramebuffer);
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        glEnable(GL_SCISSOR_TEST);
        // The faces turned away from the light: half the triangles, and the depth stored is that of
        // the far side, so lit surfaces do not shadow themselves. The offset covers the rest.
        glCullFace(GL_FRONT);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        for (const ShadowProgram& shadow : gl.shadow) {
            glUseProgram(shadow.id);
            glUniformMatrix4fv(shadow.viewProjection, 1, GL_FALSE, glm::value_ptr(now.lightViewProjection));
        }
        const auto scissor = [](const Area& area) {
            glScissor(area.min.x, area.min.y, area.max.x - area.min.x, area.max.y - area.min.y);
        };
        // What stands still, where it changed; then the map from it, with what moves over it. A
        // depth is the nearest of those drawn into a texel, whatever their order, so the map comes
        // out as if every caster were drawn into it.
        glBindFramebuffer(GL_FRAMEBUFFER, gl.stillFramebuffer);
        for (const Redraw& redraw : stillRedraws) {
            scissor(redraw.area);
            glClear(GL_DEPTH_BUFFER_BIT);
            DrawBatches(redraw, true, false);
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, gl.stillFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gl.shadowFramebuffer);
        for (const Redraw& redraw : shadowRedraws) {
            const Area& area = redraw.area;
            scissor(area);
            glBlitFramebuffer(area.min.x, area.min.y, area.max.x, area.max.y, area.min.x, area.min.y,
                              area.max.x, area.max.y, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, gl.shadowFramebuffer);
        for (const Redraw& redraw : shadowRedraws) {
            scissor(redraw.area);
            DrawBatches(redraw, true, false);
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    if (!viewRedraws.empty() || !shadedRedraws.empty()) {
        glBindFramebuffer(GL_FRAMEBUFFER, gl.target);
        glViewport(0, 0, drawableSize.x, drawableSize.y);
        glEnable(GL_SCISSOR_TEST);
        glCullFace(GL_BACK);
        const auto setFrameUniforms = [&](const LitProgram& lit) {
            glUseProgram(lit.id);
            glUniformMatrix4fv(lit.viewProjection, 1, GL_FALSE, glm::value_ptr(now.viewProjection));
            SetVec3(lit.toLight, now.toLight);
            SetVec3(lit.lightColor, now.lightColor);
            SetVec3(lit.ambientSky, now.ambientSky);
            SetVec3(lit.ambientGround, now.ambientGround);
            glUniform1f(lit.shadowStrength, now.shadowStrength);
            SetVec3(lit.toCamera, now.toCamera);
            SetVec3(lit.cameraPosition, now.cameraPosition);
            SetVec3(lit.fog, now.fog);
            SetVec3(lit.fogColor, now.skyHorizon);
        };
        for (const LitProgram& lit : gl.lit[0]) setFrameUniforms(lit);
        if (now.shadows) {
            // Clip space to shadow-map texture coordinates and depth, 0..1.
            const glm::mat4 toTexture = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) *
                                        glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
            const glm::mat4 shadowMatrix = toTexture * now.lightViewProjection;
            for (const LitProgram& lit : gl.lit[1]) {
                setFrameUniforms(lit);
                glUniformMatrix4fv(lit.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix));
                glUniform1f(lit.normalOffset, now.texelSize * 1.5f);
            }
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, gl.shadowMap);
        glUseProgram(gl.sky);
        SetVec3(gl.skyTop, now.skyTop);
        SetVec3(gl.skyHorizon, now.skyHorizon);
        glUniform1f(gl.skyBands, static_cast<float>(SKY_BANDS));
        std::int64_t redrawn = 0;
        for (const Redraw& redraw : viewRedraws) {
            const Area& area = redraw.area;
            redrawn += Size(area);
            Add(_redrawn, area);
            glScissor(area.min.x, area.min.y, area.max.x - area.min.x, area.max.y - area.min.y);
            glDepthMask(GL_TRUE);
            glClear(GL_DEPTH_BUFFER_BIT);
            DrawBatches(redraw, false, now.shadows);
            glFrontFace(GL_CCW);
            // The sky, only where no surface is: it costs a pixel once.
            glDepthMask(GL_FALSE);
            glUseProgram(gl.sky);
            glBindVertexArray(gl.emptyArray);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 2 * (SKY_BANDS + 1));
            glBindVertexArray(0);
        }
        // Then the renderers that shadows may have changed, where they did: the kept depth lets
        // each show only where it is in front, as it was.
        glDepthMask(GL_FALSE);
        for (const Redraw& redraw : shadedRedraws) {
            const Area& area = redraw.area;
            redrawn += Size(area);
            Add(_redrawn, area);
            glScissor(area.min.x, area.min.y, area.max.x - area.min.x, area.max.y - area.min.y);
            DrawBatches(redraw, false, now.shadows);
        }
        glFrontFace(GL_CCW);
        _stats.redrawn = std::min(static_cast<float>(redrawn) / static_cast<float>(Size(wholeView)), 1.0f);
    }
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(destination));
    glViewport(0, 0, drawableSize.x, drawableSize.y);

    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);

    _looks.clear();
    for (const Item& item : _items) _looks.push_back(item.look);
    _view = now;

    if (_frame % PRUNE_INTERVAL == 0)
        for (auto it = gl.meshes.begin(); it != gl.meshes.end();) {
            if (it->second.keep.use_count() == 1) {
                gl.Forget(it->second);
                it = gl.meshes.erase(it);
            } else {
                ++it;
            }
        }
    _stats.meshesOnGpu = static_cast<int>(gl.meshes.size());
    return true;
}

}  // namespace engine::render
