// Models read from binary glTF files written by the test: the node tree and its transforms, mesh
// data in the stored types glTF allows, materials, animation channels, and a clear error naming the
// file and the fault for each kind of bad file. Then copies of a model in a scene: the object tree,
// the renderers, and materials shared until a renderer asks for its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/Model.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelTemplate.h"
#include "support/EngineFixture.h"
#include "support/GlbBuilder.h"
#include "support/TempDir.h"

namespace {

using engine::assets::AnimationPath;
using engine::assets::Interpolation;
using engine::assets::Model;
using engine::assets::ModelError;
using testing_support::GlbBuilder;

/// A small figure: a root with a torso, and a head that wears a hat. The torso and the hat share the
/// block mesh; the head's mesh has two parts, one without normals or indices.
///   node 0 Figure (turned a quarter about Y)   children 1, 2
///   node 1 Torso  at (0, 0.5, 0), scale (1, 2, 1), mesh 0 Block
///   node 2 Head   at (0, 1.2, 0), mesh 1 HeadMesh, children 3
///   node 3 Hat    by a matrix: (0, 0.3, 0), mesh 0
GlbBuilder Figure() {
    GlbBuilder glb;
    auto& json = glb.json;
    // Accessor returns the index by which the JSON refers to the data. This must stay the first
    // call: the "data past the buffer" case edits accessor 0 and expects the message to name the
    // block's positions.
    const int blockPositions =
        glb.Accessor(std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, GlbBuilder::FLOAT, "VEC3");
    // The first normal has length 2 on purpose, to show that loading scales normals to unit
    // length.
    const int blockNormals =
        glb.Accessor(std::vector<float>{0, 0, 2, 0, 0, 1, 0, 0, 1, 0, 0, 1}, GlbBuilder::FLOAT, "VEC3");
    // The final argument marks the integers as normalized, so 65535 reads as 1 and 32768 as 32768
    // / 65535, about 0.50001.
    const int blockColors =
        glb.Accessor(std::vector<std::uint16_t>{65535, 0, 0, 65535, 0, 65535, 0, 65535, 0, 0, 65535, 32768,
                                                32768, 32768, 32768, 65535},
                     GlbBuilder::UNSIGNED_SHORT, "VEC4", true);
    // Indices are stored as bytes here and as 16-bit values for the face, so both widths go
    // through the loader.
    const int blockIndices =
        glb.Accessor(std::vector<std::uint8_t>{0, 1, 2, 2, 1, 3}, GlbBuilder::UNSIGNED_BYTE, "SCALAR");
    const int facePositions =
        glb.Accessor(std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0}, GlbBuilder::FLOAT, "VEC3");
    const int faceIndices =
        glb.Accessor(std::vector<std::uint16_t>{0, 1, 2}, GlbBuilder::UNSIGNED_SHORT, "SCALAR");
    // The triangle lies in the plane x = 0. Its edges from the first vertex are (0, 0, -1) and (0,
    // 1, 0), whose cross product is (1, 0, 0), the normal expected later.
    const int earPositions =
        glb.Accessor(std::vector<float>{0, 0, 0, 0, 0, -1, 0, 1, 0}, GlbBuilder::FLOAT, "VEC3");
    // What is left out matters as much as what is given. Neither HeadMesh part has normals or
    // colours, and the second also has no indices and no material, so each gap exercises a
    // fallback.
    json["meshes"] = {
        {{"name", "Block"},
         {"primitives",
          {{{"attributes",
             {{"POSITION", blockPositions}, {"NORMAL", blockNormals}, {"COLOR_0", blockColors}}},
            {"indices", blockIndices},
            {"material", 0}}}}},
        {{"name", "HeadMesh"},
         {"primitives",
          {{{"attributes", {{"POSITION", facePositions}}}, {"indices", faceIndices}, {"material", 1}},
           {{"attributes", {{"POSITION", earPositions}}}}}}},
    };
    // Glow gives no base colour, so the default must apply. Its emission is stored as a colour and
    // a separate strength: (1, 0.5, 0) times 4 gives (4, 2, 0).
    json["materials"] = {
        {{"name", "Red"}, {"pbrMetallicRoughness", {{"baseColorFactor", {0.8, 0.1, 0.1, 1.0}}}}},
        {{"name", "Glow"},
         {"emissiveFactor", {1.0, 0.5, 0.0}},
         {"extensions", {{"KHR_materials_emissive_strength", {{"emissiveStrength", 4.0}}}}}},
    };
    // The sine and cosine of 45 degrees, half of the quarter turn. As glTF's (x, y, z, w), (0,
    // half, 0, half) is therefore 90 degrees about Y.
    const float half = std::sqrt(0.5f);
    // The tests and the bad-file edits refer to nodes by their position in this list. Hat's matrix
    // is stored column by column, so its translation (0, 0.3, 0) is in the last four numbers.
    json["nodes"] = {
        {{"name", "Figure"}, {"rotation", {0.0, half, 0.0, half}}, {"children", {1, 2}}},
        {{"name", "Torso"}, {"translation", {0.0, 0.5, 0.0}}, {"scale", {1.0, 2.0, 1.0}}, {"mesh", 0}},
        {{"name", "Head"}, {"translation", {0.0, 1.2, 0.0}}, {"mesh", 1}, {"children", {3}}},
        {{"name", "Hat"},
         {"matrix", {1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.3, 0.0, 1.0}},
         {"mesh", 0}},
    };
    json["scenes"] = {{{"nodes", {0}}}};
    json["scene"] = 0;

    // Used by both animations: three keys, matching the three values in bob and the three in grow.
    const int times = glb.Accessor(std::vector<float>{0, 0.5f, 1}, GlbBuilder::FLOAT, "SCALAR");
    const int bob =
        glb.Accessor(std::vector<float>{0, 1.2f, 0, 0, 1.3f, 0, 0, 1.2f, 0}, GlbBuilder::FLOAT, "VEC3");
    // Ends at 2 while the other channel of "idle" ends at 1, so the animation's duration must come
    // from the longer channel.
    const int turnTimes = glb.Accessor(std::vector<float>{0, 2}, GlbBuilder::FLOAT, "SCALAR");
    const int turn =
        glb.Accessor(std::vector<float>{0, 0, 0, 1, 0, half, 0, half}, GlbBuilder::FLOAT, "VEC4");
    const int grow = glb.Accessor(std::vector<float>{1, 1, 1, 2, 2, 2, 1, 1, 1}, GlbBuilder::FLOAT, "VEC3");
    // The sampler of "dance" names no interpolation, so that the reader's default is tested.
    json["animations"] = {
        {{"name", "idle"},
         {"samplers",
          {{{"input", times}, {"output", bob}, {"interpolation", "LINEAR"}},
           {{"input", turnTimes}, {"output", turn}, {"interpolation", "STEP"}}}},
         {"channels",
          {{{"sampler", 0}, {"target", {{"node", 2}, {"path", "translation"}}}},
           {{"sampler", 1}, {"target", {{"node", 0}, {"path", "rotation"}}}}}}},
        {{"name", "dance"},
         {"samplers", {{{"input", times}, {"output", grow}}}},
         {"channels", {{{"sampler", 0}, {"target", {{"node", 3}, {"path", "scale"}}}}}}},
    };
    return glb;
}

// Adds a temporary directory to the engine fixture, for model files that the tests write and load
// back.
class ModelTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        // The base is set up first and torn down last, so the engine fixture is in place for as
        // long as the directory exists.
        EngineTest::SetUp();
        dir = testing_support::MakeTempDir("word-duel-model");
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        EngineTest::TearDown();
    }
    // Takes the builder by value, so writing cannot change the caller's. The returned string is
    // the same path later given to Load, which lets a test compare it with the start of an error
    // message.
    std::string Write(GlbBuilder glb, const std::string& name = "Figure.glb") {
        std::string path = (dir / name).string();
        glb.Write(path);
        return path;
    }

    // Set in SetUp for each test and removed with everything in it by TearDown.
    std::filesystem::path dir;
};

// Compares by the distance between the points, so the tolerance covers the vector as a whole; the
// label tells which check failed.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const char* what) {
    EXPECT_NEAR(glm::distance(actual, expected), 0.0f, 1e-5f) << what;
}

TEST_F(ModelTest, ReadsTheNodeTreeWithItsTransforms) {
    const Model model = Model::Load(Write(Figure()));
    EXPECT_EQ(model.name, "Figure");
    ASSERT_EQ(model.nodes.size(), 4u);
    EXPECT_EQ(model.roots, std::vector<int>{0});
    EXPECT_EQ(model.nodes[0].children, (std::vector<int>{1, 2}));
    EXPECT_EQ(model.nodes[2].children, std::vector<int>{3});
    EXPECT_EQ(model.FindNode("Hat"), 3);
    // A name that no node has gives -1, not an error.
    EXPECT_EQ(model.FindNode("Tail"), -1);

    const glm::quat quarter = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1; abs
    // accepts both.
    EXPECT_NEAR(std::abs(glm::dot(model.nodes[0].rotation, quarter)), 1.0f, 1e-5f);
    // Figure only groups its children; -1 stands for "no mesh", since 0 is a valid index.
    EXPECT_EQ(model.nodes[0].mesh, -1);
    ExpectNear(model.nodes[1].translation, {0, 0.5f, 0}, "torso position");
    ExpectNear(model.nodes[1].scale, {1, 2, 1}, "torso scale");
    EXPECT_EQ(model.nodes[1].mesh, 0);
    EXPECT_EQ(model.nodes[3].mesh, 0);
    // This node has no separate translation or scale in the file, so both values must be taken out
    // of its matrix.
    ExpectNear(model.nodes[3].translation, {0, 0.3f, 0}, "hat position, from its matrix");
    ExpectNear(model.nodes[3].scale, {1, 1, 1}, "hat scale, from its matrix");
}

TEST_F(ModelTest, ReadsMeshesInEveryStoredTypeAndMaterials) {
    const Model model = Model::Load(Write(Figure()));
    ASSERT_EQ(model.meshes.size(), 2u);
    const auto& block = model.meshes[0].primitives.at(0);
    EXPECT_EQ(model.meshes[0].name, "Block");
    ASSERT_EQ(block.positions.size(), 4u);
    ExpectNear(block.positions[3], {1, 1, 0}, "a position");
    // Stored as (0, 0, 2).
    ExpectNear(block.normals[0], {0, 0, 1}, "a normal, made unit length");
    ASSERT_EQ(block.colors.size(), 4u);
    // Exact comparison holds because 65535 / 65535 is exactly 1 and 0 stays 0.
    EXPECT_EQ(block.colors[0], glm::vec4(1, 0, 0, 1));
    EXPECT_NEAR(block.colors[3].r, 0.5f, 1e-4f);  // 16-bit normalized
    // The stored bytes come back widened to 32 bits, with order and repeats kept.
    EXPECT_EQ(block.indices, (std::vector<std::uint32_t>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(block.material, 0);

    ASSERT_EQ(model.meshes[1].primitives.size(), 2u);
    const auto& face = model.meshes[1].primitives[0];
    // Missing colours stay empty in the model. White is filled in only when a render mesh is made,
    // as the test of copies checks.
    EXPECT_TRUE(face.colors.empty());
    EXPECT_EQ(face.indices, (std::vector<std::uint32_t>{0, 1, 2}));
    // The file has no normals for this part. The edges (1, 0, 0) and (0, 1, 0), taken in index
    // order, give the cross product (0, 0, 1); the opposite winding would give (0, 0, -1).
    ExpectNear(face.normals[1], {0, 0, 1}, "a normal from the face, counter-clockwise");
    const auto& ear = model.meshes[1].primitives[1];
    EXPECT_EQ(ear.indices, (std::vector<std::uint32_t>{0, 1, 2}));  // no indices: the vertices in order
    ExpectNear(ear.normals[0], {1, 0, 0}, "the other part's face normal");
    // No material in the file is reported as -1, which keeps it apart from material 0.
    EXPECT_EQ(ear.material, -1);

    ASSERT_EQ(model.materials.size(), 2u);
    EXPECT_EQ(model.materials[0].name, "Red");
    EXPECT_NEAR(glm::distance(model.materials[0].baseColor, glm::vec4(0.8f, 0.1f, 0.1f, 1)), 0, 1e-6f);
    // Glow sets no base colour, so it gets glTF's default, opaque white.
    EXPECT_EQ(model.materials[1].baseColor, glm::vec4(1));
    ExpectNear(model.materials[1].emissive, {4, 2, 0}, "emission times its strength");
}

TEST_F(ModelTest, ReadsAnimationChannelsAsTheyAreStored) {
    const Model model = Model::Load(Write(Figure()));
    ASSERT_EQ(model.animations.size(), 2u);
    const auto* idle = model.FindAnimation("idle");
    ASSERT_NE(idle, nullptr);
    ASSERT_EQ(idle->channels.size(), 2u);
    const auto& bob = idle->channels[0];
    EXPECT_EQ(bob.node, 2);
    EXPECT_EQ(bob.path, AnimationPath::Translation);
    EXPECT_EQ(bob.interpolation, Interpolation::Linear);
    EXPECT_EQ(bob.times, (std::vector<float>{0, 0.5f, 1}));
    ASSERT_EQ(bob.values.size(), 3u);
    // Values of every path are held as vec4; a translation fills three components and leaves w at
    // 0.
    EXPECT_EQ(bob.values[1], glm::vec4(0, 1.3f, 0, 0));
    const auto& turn = idle->channels[1];
    EXPECT_EQ(turn.node, 0);
    EXPECT_EQ(turn.path, AnimationPath::Rotation);
    EXPECT_EQ(turn.interpolation, Interpolation::Step);
    EXPECT_NEAR(turn.values[1].y, std::sqrt(0.5f), 1e-6f);  // (x, y, z, w) as glTF stores it
    EXPECT_NEAR(turn.values[1].w, std::sqrt(0.5f), 1e-6f);
    // The latest key over all channels: the first ends at 1, the second at 2.
    EXPECT_FLOAT_EQ(idle->Duration(), 2.0f);

    const auto* dance = model.FindAnimation("dance");
    ASSERT_NE(dance, nullptr);
    EXPECT_EQ(dance->channels.at(0).path, AnimationPath::Scale);
    EXPECT_EQ(dance->channels.at(0).interpolation, Interpolation::Linear);  // the default
    EXPECT_EQ(dance->channels.at(0).values[1], glm::vec4(2, 2, 2, 0));
    // An unknown name gives null, so callers have to check before use.
    EXPECT_EQ(model.FindAnimation("land"), nullptr);
}

TEST_F(ModelTest, BadFilesGiveAnErrorNamingTheFileAndTheFault) {
    using Edit = std::function<void(GlbBuilder&)>;
    // Each case makes one edit to a fresh Figure, and message is a part of the error that the edit
    // must cause.
    struct Case {
        const char* what;
        Edit edit;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"points", [](GlbBuilder& g) { g.json["meshes"][0]["primitives"][0]["mode"] = 0; },
         "mesh 'Block' primitive 0: mode 0 is not triangles"},
        {"no positions",
         [](GlbBuilder& g) { g.json["meshes"][1]["primitives"][1]["attributes"].erase("POSITION"); },
         "mesh 'HeadMesh' primitive 1: has no POSITION"},
        {"an index out of range",
         [](GlbBuilder& g) {
             // Three indices still make a whole triangle, so only the value 9 is wrong: the face
             // has vertices 0 to 2.
             const int bad =
                 g.Accessor(std::vector<std::uint16_t>{0, 1, 9}, GlbBuilder::UNSIGNED_SHORT, "SCALAR");
             g.json["meshes"][1]["primitives"][0]["indices"] = bad;
         },
         "index 9 is out of range of 3 vertices"},
        {"broken triangles",
         [](GlbBuilder& g) {
             // All four values are within the three vertices, so the count is the only fault.
             const int bad =
                 g.Accessor(std::vector<std::uint16_t>{0, 1, 2, 0}, GlbBuilder::UNSIGNED_SHORT, "SCALAR");
             g.json["meshes"][1]["primitives"][0]["indices"] = bad;
         },
         "4 indices do not make whole triangles"},
        {"integer positions",
         [](GlbBuilder& g) {
             // Four whole positions, so the stored type is what gets rejected. The expected text
             // stops before the accessor's number, which depends on how many accessors Figure
             // makes.
             const int bad = g.Accessor(std::vector<std::uint8_t>{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0},
                                        GlbBuilder::UNSIGNED_BYTE, "VEC3");
             g.json["meshes"][1]["primitives"][1]["attributes"]["POSITION"] = bad;
         },
         "mesh 'HeadMesh' primitive 1 POSITION (accessor"},
        {"a missing material", [](GlbBuilder& g) { g.json["meshes"][0]["primitives"][0]["material"] = 5; },
         "material 5 does not exist"},
        {"cubic spline keys",
         [](GlbBuilder& g) { g.json["animations"][0]["samplers"][0]["interpolation"] = "CUBICSPLINE"; },
         "animation 'idle' channel 0: interpolation CUBICSPLINE is not supported"},
        {"keys out of order",
         [](GlbBuilder& g) {
             // Key 2 (0.5) is earlier than key 1 (1). There are still three keys for three values,
             // so the count check cannot be what fails.
             const int times = g.Accessor(std::vector<float>{0, 1, 0.5f}, GlbBuilder::FLOAT, "SCALAR");
             g.json["animations"][1]["samplers"][0]["input"] = times;
         },
         "animation 'dance' channel 0: key times are not increasing at key 2"},
        {"fewer values than keys",
         [](GlbBuilder& g) {
             // The four times do increase, which leaves the mismatch with the three stored values
             // as the only fault.
             const int times = g.Accessor(std::vector<float>{0, 1, 2, 3}, GlbBuilder::FLOAT, "SCALAR");
             g.json["animations"][1]["samplers"][0]["input"] = times;
         },
         "animation 'dance' channel 0: 3 values for 4 key times"},
        {"a missing child", [](GlbBuilder& g) { g.json["nodes"][2]["children"] = {7}; },
         "node 'Head': child node 7 does not exist"},
        {"a node with two parents", [](GlbBuilder& g) { g.json["nodes"][1]["children"] = {3}; },
         "node 'Hat' has more than one parent"},
        {"a cycle",
         [](GlbBuilder& g) {
             // Builds a loop of nodes 1 and 3 that the root does not reach. Head's link to Hat is
             // removed because Hat would otherwise have two parents and fail for that reason.
             // Every node now has at most one parent, so neither that check nor a walk down from
             // the root would find the loop.
             g.json["nodes"][0]["children"] = {2};
             g.json["nodes"][2].erase("children");
             g.json["nodes"][1]["children"] = {3};
             g.json["nodes"][3]["children"] = {1};
         },
         "is its own ancestor"},
        {"data past the buffer", [](GlbBuilder& g) { g.json["accessors"][0]["count"] = 400; },
         "mesh 'Block' primitive 0 POSITION (accessor 0): reaches past the end of its buffer"},
    };
    for (const Case& test : cases) {
        // Rebuilt for each case so that one edit cannot carry over into the next.
        GlbBuilder glb = Figure();
        test.edit(glb);
        const std::string path = Write(glb);
        try {
            Model::Load(path);
            // Records a failure without leaving the test, so the remaining cases still run and the
            // label shows which file was accepted.
            ADD_FAILURE() << test.what << ": loaded";
        } catch (const ModelError& error) {
            const std::string message = error.what();
            // rfind with position 0 can match only at the start, which makes this a "starts with"
            // check: the message must open with the path.
            EXPECT_EQ(message.rfind(path + ": ", 0), 0u) << test.what << ": " << message;
            EXPECT_NE(message.find(test.message), std::string::npos) << test.what << ": " << message;
        }
    }
}

TEST_F(ModelTest, FilesThatAreNotModelsGiveAnErrorNamingTheFile) {
    const std::string missing = (dir / "Missing.glb").string();
    // Two checks in one: the inner catch compares the text, and EXPECT_THROW checks that an error
    // of this type came out at all.
    EXPECT_THROW(
        {
            try {
                Model::Load(missing);
            } catch (const ModelError& error) {
                EXPECT_EQ(std::string(error.what()), missing + ": cannot be opened");
                // Without the rethrow EXPECT_THROW would see no exception and fail.
                throw;
            }
        },
        ModelError);
    const std::string garbage = (dir / "Garbage.glb").string();
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before Load opens the file.
    std::ofstream(garbage) << "this is not a model at all";
    try {
        Model::Load(garbage);
        ADD_FAILURE() << "garbage loaded";
    } catch (const ModelError& error) {
        // Only the start is compared, since the rest of the message is the detail of why reading
        // failed.
        EXPECT_EQ(std::string(error.what()).rfind(garbage + ": not a valid glTF file: ", 0), 0u)
            << error.what();
    }
}

TEST_F(ModelTest, CopiesMirrorTheNodesWithARendererPerMeshPart) {
    const auto figure = engine::render::ModelTemplate::Load(Write(Figure()));
    engine::Object& parent = GetScene().CreateObject("Arena");
    engine::Object& copy = figure->Instantiate(GetScene(), &parent);
    EXPECT_EQ(copy.Name(), "Figure");
    EXPECT_EQ(copy.Parent(), &parent);
    // Stops the test here if the path is wrong, because the result is dereferenced below.
    ASSERT_NE(copy.FindPath("Head/Hat"), nullptr);
    engine::Object& torso = *copy.FindChild("Torso");
    engine::Object& head = *copy.FindChild("Head");
    engine::Object& hat = *copy.FindPath("Head/Hat");
    EXPECT_EQ(torso.LocalScale(), glm::vec3(1, 2, 1));
    ExpectNear(hat.LocalPosition(), {0, 0.3f, 0}, "hat");
    // The root keeps its quarter turn: the head's world position is unchanged by it (on the axis),
    // the torso's +X points to -Z.
    ExpectNear(glm::vec3(torso.LocalToWorld() * glm::vec4(1, 0, 0, 0)), {0, 0, -1}, "torso's x axis");

    // The root's node has no mesh, so its copy carries no renderer.
    EXPECT_EQ(copy.GetComponent<engine::render::MeshRenderer>(), nullptr);
    const auto torsoParts = torso.GetComponentsInChildren<engine::render::MeshRenderer>();
    const auto headParts = head.GetComponentsInChildren<engine::render::MeshRenderer>();
    ASSERT_EQ(torsoParts.size(), 1u);
    ASSERT_EQ(headParts.size(), 3u);  // the head's two parts, then the hat
    // Torso and Hat both name mesh 0, and the comparison is of the pointers: the vertices exist
    // once and are not copied for each node.
    EXPECT_EQ(torsoParts[0]->GetMesh(), hat.GetComponent<engine::render::MeshRenderer>()->GetMesh());
    EXPECT_EQ(torsoParts[0]->GetMesh()->Vertices().size(), 4u);
    EXPECT_EQ(torsoParts[0]->GetMesh()->Vertices()[0].color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(headParts[0]->SharedMaterial()->Name(), "Glow");
    EXPECT_EQ(headParts[1]->SharedMaterial()->BaseColor(), glm::vec4(1));   // the default material
    EXPECT_EQ(headParts[1]->GetMesh()->Vertices()[0].color, glm::vec4(1));  // no colours: white
}

TEST_F(ModelTest, CopiesShareMaterialsUntilARendererTakesItsOwn) {
    const auto figure = engine::render::ModelTemplate::Load(Write(Figure()));
    const engine::Template asTemplate = engine::render::ModelTemplate::AsTemplate(figure);
    EXPECT_EQ(asTemplate.name, "Figure");
    // GLM's constructor takes w first, so this is the identity rotation, unlike the (x, y, z, w)
    // order in the file.
    engine::Object& first = GetScene().Instantiate(asTemplate, nullptr, {-1.3f, 0, 0}, glm::quat(1, 0, 0, 0));
    engine::Object& second = figure->Instantiate(GetScene());
    EXPECT_EQ(first.Position(), glm::vec3(-1.3f, 0, 0));
    auto* mine = first.FindChild("Torso")->GetComponent<engine::render::MeshRenderer>();
    auto* theirs = second.FindChild("Torso")->GetComponent<engine::render::MeshRenderer>();
    auto* hat = first.FindPath("Head/Hat")->GetComponent<engine::render::MeshRenderer>();
    // The shared starting point must hold first; otherwise the checks below that the materials
    // differ would prove nothing.
    ASSERT_EQ(mine->SharedMaterial(), theirs->SharedMaterial());
    ASSERT_EQ(mine->SharedMaterial(), figure->Materials()[0]);

    // GetMaterial gives this renderer its own copy and puts it in place of the shared one, whereas
    // SharedMaterial only reads the current one. Calling it just to look at a value would
    // therefore end the sharing.
    engine::render::Material& own = mine->GetMaterial();
    own.SetFloat(engine::render::Material::DISSOLVE_AMOUNT, 0.4f);
    EXPECT_EQ(&mine->GetMaterial(), &own);  // made once
    EXPECT_NE(mine->SharedMaterial(), theirs->SharedMaterial());
    EXPECT_EQ(own.Name(), "Red");
    // The copy starts with the values of the material it came from.
    EXPECT_EQ(own.BaseColor(), figure->Materials()[0]->BaseColor());
    // Set through the constant and read by the literal name, so the two must refer to the same
    // property.
    EXPECT_FLOAT_EQ(own.GetFloat("_DissolveAmount"), 0.4f);
    // The write reached only the copy; the shared material has not even gained the property.
    EXPECT_FALSE(theirs->SharedMaterial()->HasFloat("_DissolveAmount"));
    EXPECT_EQ(hat->SharedMaterial(), figure->Materials()[0]);  // the same copy's other part too

    // A change to the shared material shows on every renderer still sharing it.
    figure->Materials()[0]->SetBaseColor({0, 0, 1, 1});
    EXPECT_EQ(theirs->SharedMaterial()->BaseColor(), glm::vec4(0, 0, 1, 1));
    // The copy was detached earlier, so it keeps its red when the shared material turns blue.
    EXPECT_NE(own.BaseColor(), glm::vec4(0, 0, 1, 1));
}

TEST(MaterialTest, FloatPropertiesAndTheDissolveAmount) {
    engine::render::Material material;
    EXPECT_FALSE(material.HasFloat("_DissolveAmount"));
    // A property that was never set reads as 0, so only HasFloat can tell it from one set to 0.
    EXPECT_EQ(material.GetFloat("_DissolveAmount"), 0.0f);
    material.SetFloat("_Glow", 2.5f);
    material.SetFloat("_DissolveAmount", 1.5f);
    // Sets the same name again after another was added, to show that the value is replaced and the
    // other property left alone.
    material.SetFloat("_Glow", 3.0f);
    EXPECT_EQ(material.GetFloat("_Glow"), 3.0f);
    EXPECT_EQ(material.GetFloat("_DissolveAmount"), 1.5f);
    EXPECT_EQ(material.DissolveAmount(), 1.0f);  // clamped for drawing only
    // Tests the lower end of the clamp: 1.5 was drawn as 1, and -1 is drawn as 0.
    material.SetFloat("_DissolveAmount", -1.0f);
    EXPECT_EQ(material.DissolveAmount(), 0.0f);
}

}  // namespace
