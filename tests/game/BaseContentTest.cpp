// The bases as content: what the shipped base files build (parts, layers, fractured copies, their
// colliders and physics layers), and what bad base files are refused with, up to the start of the game.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/effects/DebrisBurst.h"
#include "game/effects/Destructible.h"
#include "game/environment/PlayerBase.h"
#include "game/scene/BaseTemplates.h"
#include "game/scene/GameScene.h"
#include "support/BaseScene.h"
#include "support/ContentFiles.h"
#include "support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::physics::BoxCollider;
using engine::physics::RigidBody;
using json = nlohmann::json;
using tarvel::SceneSetup::BASE_DEBRIS_LAYER;
using tarvel::SceneSetup::BASE_SOLID_LAYER;
using tarvel::SceneSetup::BASE_STEP_LAYER;
using tarvel::SceneSetup::BASE_TRIGGER_LAYER;

// Takes a path relative to the Arena folder of the shipped content.
std::string Shipped(const std::string& relative) {
    return tarvel::SceneSetup::ContentRoot() + "/Arena/" + relative;
}

/// The world bounds of a box collider on an unrotated, unscaled object.
struct Box {
    glm::vec3 min, max;
};
// Adds the collider's centre to the object's position and goes half the size each way: at height
// 0, a centre of 0.95 and a size of 0.1 give 0.9 to 1.0. The collider is used without a null
// check, so the object must have one.
Box WorldBox(const engine::Object& object) {
    const auto& box = *object.GetComponent<BoxCollider>();
    const glm::vec3 center = object.Position() + box.Center();
    return {center - box.Size() * 0.5f, center + box.Size() * 0.5f};
}

// Loads the shipped base files afresh for each test and gives the scene a floor. The tests turn a
// loaded file into a template with BaseTemplate and instantiate that, except where BuildBases sets
// up the whole pair.
class BaseTemplateTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        testing_support::AddFloor(GetScene());
        content = tarvel::SceneSetup::LoadBaseContent(tarvel::SceneSetup::ContentRoot());
    }

    tarvel::SceneSetup::BaseContent content;
};

TEST_F(BaseTemplateTest, AStandingBaseIsItsPartsAndLayersWithoutTheFracturedHolders) {
    // The side is passed in beside the file, so the same checks run on both bases. Both copies
    // stand at the same place, which does not matter as no frame is run.
    for (const auto& [file, side] : {std::pair{content.player, tarvel::Managers::Turn::Player},
                                     std::pair{content.enemy, tarvel::Managers::Turn::Enemy}}) {
        engine::Object& root = GetScene().Instantiate(tarvel::SceneSetup::BaseTemplate(file, side));
        SCOPED_TRACE(root.Name());
        std::vector<std::string> children;
        for (const engine::Object* child : root.Children()) children.push_back(child->Name());
        // The names are compared in order and without sorting, so the order of the children counts
        // too. A holder such as "Layer0Fractured" left among them would fail here.
        EXPECT_EQ(children,
                  (std::vector<std::string>{"Column", "Layer0", "Layer1", "Layer2", "Layer3", "Layer4",
                                            "Layer5", "Layer6", "Layer7", "Pedestal", "Plinth"}));
        EXPECT_EQ(root.GetComponentsInChildren<RigidBody>().size(), 0u) << "a standing base does not move";

        for (const char* part : {"Pedestal", "Column", "Plinth"}) {
            const engine::Object& object = *root.FindChild(part);
            const auto* box = object.GetComponent<BoxCollider>();
            ASSERT_NE(box, nullptr) << part;
            EXPECT_FALSE(box->IsTrigger()) << part;
            EXPECT_EQ(box->Layer(), BASE_SOLID_LAYER) << part;
            // Only the cap carries the tag "Base", which is what a landing body reads from the
            // object it touches.
            EXPECT_EQ(object.Tag(), std::string(part) == "Pedestal" ? "Base" : "Untagged") << part;
        }
        // The character stands on the cap: its collider's top is at the model's y = 1.
        EXPECT_NEAR(WorldBox(*root.FindChild("Pedestal")).max.y, 1.0f, 0.01f);

        const auto& base = *root.GetComponent<tarvel::Environment::PlayerBase>();
        EXPECT_EQ(base.side, side);
        // The loop below uses the same index for base.layers and file->layers, so a wrong count
        // has to stop the test here.
        ASSERT_EQ(base.layers.size(), 8u);
        const Box pedestal = WorldBox(*root.FindChild("Pedestal"));
        for (std::size_t i = 0; i < base.layers.size(); ++i) {
            const auto& layer = *base.layers[i];
            const std::string name = "Layer" + std::to_string(i);
            EXPECT_EQ(layer.Owner().Name(), name) << "top first";
            // The copy is held as a template and is not in the scene yet; its name is enough to
            // show that each layer has its own.
            EXPECT_EQ(layer.fracturedCopy.name, name + "Fractured");
            // The expected values come from the loaded file, so retuning an explosion in the
            // content does not break this test.
            EXPECT_EQ(layer.explosionForce, file->layers[i].explosionForce);
            EXPECT_EQ(layer.explosionRadius, file->layers[i].explosionRadius);
            EXPECT_EQ(layer.explosionUpward, file->layers[i].explosionUpward);
            const auto* trigger = layer.GetComponent<BoxCollider>();
            ASSERT_NE(trigger, nullptr) << name;
            EXPECT_TRUE(trigger->IsTrigger());
            EXPECT_EQ(trigger->Layer(), BASE_TRIGGER_LAYER);
            const Box box = WorldBox(layer.Owner());
            // The trigger layer does meet the floor's layer, so a box that reached the floor while
            // standing would touch it at once.
            EXPECT_GT(box.min.y, 0.05f) << name << " clear of the floor";
            // The margin of 0.01 lets the top ring sit right against the underside of the cap.
            EXPECT_LT(box.max.y, pedestal.min.y + 0.01f) << name << " under the cap";
            EXPECT_LT(box.max.y - box.min.y, 0.11f) << name << " as high as its ring";
        }
    }
}

// Instantiates each layer's stored template and compares it with the standing layer it takes the
// place of. No frame is run, so the burst has not moved the pieces and they are measured where
// they were built.
TEST_F(BaseTemplateTest, AFracturedCopyIsTheRingsPiecesAsBodiesThatBurst) {
    const engine::Object& root = GetScene().Instantiate(
        tarvel::SceneSetup::BaseTemplate(content.player, tarvel::Managers::Turn::Player));
    const auto& base = *root.GetComponent<tarvel::Environment::PlayerBase>();
    for (std::size_t i = 0; i < base.layers.size(); ++i) {
        const auto& layer = *base.layers[i];
        engine::Object& copy = GetScene().Instantiate(layer.fracturedCopy);
        SCOPED_TRACE(copy.Name());
        EXPECT_EQ(copy.ChildCount(), 4u) << "a ring of four blocks";
        const auto* burst = copy.GetComponent<tarvel::Effects::DebrisBurst>();
        ASSERT_NE(burst, nullptr);
        EXPECT_EQ(burst->explosionForce, layer.explosionForce);
        EXPECT_EQ(burst->explosionRadius, layer.explosionRadius);
        EXPECT_EQ(burst->explosionUpward, layer.explosionUpward);
        // Together the pieces fill the ring: their boxes span the layer's trigger box.
        glm::vec3 low(1e9f), high(-1e9f);
        // The bounds start inside out, so the first piece sets both corners and later ones only
        // widen them. Pieces centred at -0.2 and 0.2, each 0.4 wide, would give -0.4 to 0.4.
        for (engine::Object* piece : copy.Children()) {
            const auto* body = piece->GetComponent<RigidBody>();
            ASSERT_NE(body, nullptr) << piece->Name();
            EXPECT_EQ(body->Mass(), content.player->debrisMass);
            const auto* box = piece->GetComponent<BoxCollider>();
            ASSERT_NE(box, nullptr);
            EXPECT_FALSE(box->IsTrigger());
            EXPECT_EQ(box->Layer(), BASE_DEBRIS_LAYER);
            // Local positions are used because the ring's centre below is also relative to its own
            // object; the two can then be compared wherever the base stands.
            const glm::vec3 center = piece->LocalPosition() + box->Center();
            low = glm::min(low, center - box->Size() * 0.5f);
            high = glm::max(high, center + box->Size() * 0.5f);
        }
        const auto& ring = *layer.GetComponent<BoxCollider>();
        // Opposite corners are compared, so a missing piece at the edge or one that sticks out
        // shows up, while a gap in the middle would not.
        EXPECT_LT(glm::length(low - (ring.Center() - ring.Size() * 0.5f)), 1e-3f);
        EXPECT_LT(glm::length(high - (ring.Center() + ring.Size() * 0.5f)), 1e-3f);
        // The standing layer is solid where its pieces will be: one block per piece.
        ASSERT_EQ(layer.Owner().ChildCount(), copy.ChildCount());
        // Blocks and pieces are paired by index: block k must stand exactly where piece k will
        // appear, and with the same size.
        for (std::size_t k = 0; k < copy.ChildCount(); ++k) {
            const engine::Object& block = layer.Owner().Child(k);
            const engine::Object& piece = copy.Child(k);
            EXPECT_EQ(block.Name(), "Block" + std::to_string(k));
            EXPECT_EQ(block.LocalPosition(), piece.LocalPosition());
            const auto& solid = *block.GetComponent<BoxCollider>();
            EXPECT_FALSE(solid.IsTrigger());
            // Blocks have a layer apart from the cap and the column because they are solid to
            // debris alone.
            EXPECT_EQ(solid.Layer(), BASE_STEP_LAYER);
            EXPECT_EQ(solid.Size(), piece.GetComponent<BoxCollider>()->Size());
        }
    }
}

// Checks the collision table after BuildBases has run. The table says which pairs are ignored, so
// true means that two layers pass through each other and false means that they collide.
TEST_F(BaseTemplateTest, PiecesMeetTheFloorTheBasesAndTheStepsButNotEachOtherAndTriggersMeetOnlyTheFloor) {
    // The keyboard is put in the scene before BuildBases runs; nothing here uses the reference,
    // hence the cast to void.
    auto& keyboard = GetScene().CreateObject("Keyboard").AddComponent<tarvel::UI::UIKeyboard::UIKeyboard>();
    (void)keyboard;
    engine::Object& arena = GetScene().CreateObject("Arena");
    tarvel::SceneSetup::BuildBases(GetScene(), arena, content);
    const auto& world = engine::physics::PhysicsWorld::Of(GetScene());
    // The pieces of a ring start out packed side by side, so contacts among them would add pushes
    // of their own to the burst.
    EXPECT_TRUE(world.GetIgnoreLayerCollision(BASE_DEBRIS_LAYER, BASE_DEBRIS_LAYER));
    EXPECT_FALSE(world.GetIgnoreLayerCollision(BASE_DEBRIS_LAYER, BASE_SOLID_LAYER));
    EXPECT_FALSE(world.GetIgnoreLayerCollision(BASE_DEBRIS_LAYER, 0)) << "the floor's layer";
    // The step layer is not in this list, but the loop over all layers below covers its pair with
    // the triggers.
    for (int other : {BASE_TRIGGER_LAYER, BASE_SOLID_LAYER, BASE_DEBRIS_LAYER})
        EXPECT_TRUE(world.GetIgnoreLayerCollision(BASE_TRIGGER_LAYER, other)) << other;
    EXPECT_FALSE(world.GetIgnoreLayerCollision(BASE_TRIGGER_LAYER, 0));
    // The expected value is itself a comparison: it is false for the debris layer alone, so the
    // blocks must ignore every other layer, including their own and the floor's.
    for (int other = 0; other < engine::physics::Collider::LAYER_COUNT; ++other)
        EXPECT_EQ(world.GetIgnoreLayerCollision(BASE_STEP_LAYER, other), other != BASE_DEBRIS_LAYER) << other;

    const engine::Object& controller = *arena.FindChild("BaseController");
    const engine::Object& player = *controller.FindChild("PlayerBase");
    const engine::Object& enemy = *controller.FindChild("EnemyBase");
    // The two bases stand at equal distances on either side of the arena's centre.
    EXPECT_EQ(player.Position(), glm::vec3(-1.3f, 0, 0));
    EXPECT_EQ(enemy.Position(), glm::vec3(1.3f, 0, 0));
    EXPECT_TRUE(player.ActiveSelf());
    EXPECT_FALSE(enemy.ActiveSelf()) << "hidden until the first word, as at the menu";
}

// Adds nothing to the fixture; it only gives the landing test a suite name of its own.
class PedestalLandingTest : public BaseTemplateTest {};

TEST_F(PedestalLandingTest, SomethingDroppedOnABaseLandsOnThePedestalTaggedBase) {
    enginetest::Journal contacts;
    GetScene().Instantiate(tarvel::SceneSetup::BaseTemplate(content.player, tarvel::Managers::Turn::Player));
    engine::Object& falling = GetScene().CreateObject("Character");
    // The cube starts above the cap, whose top is at 1, and its half height is 0.15, so it comes
    // to rest at 1.15.
    falling.SetPosition({0, 2, 0});
    falling.AddComponent<RigidBody>();
    falling.AddComponent<BoxCollider>(glm::vec3(0.3f));
    // The list belongs to the test and is linked only after AddComponent has returned. That is
    // early enough, as no contact can be reported before the first Step.
    struct Landing : engine::Component {
        std::vector<std::string>* tags = nullptr;
        void OnCollisionEnter(engine::Object& other) override {
            tags->push_back(other.Name() + ":" + other.Tag());
        }
    };
    std::vector<std::string> touched;
    falling.AddComponent<Landing>().tags = &touched;
    // This is two seconds of simulation. With a gravity of 9.81 the fall of 0.85 takes about 0.42
    // seconds, which leaves the rest for the cube to settle.
    Step(120, 1.0f / 60.0f);
    // Calling front() on an empty list is undefined, so a cube that touched nothing has to end the
    // test here.
    ASSERT_FALSE(touched.empty());
    // Only the first contact counts: the cube must meet the cap before any other part of the base.
    EXPECT_EQ(touched.front(), "Pedestal:Base");
    EXPECT_NEAR(falling.Position().y, 1.15f, 0.02f) << "resting on the cap";
}

// Refusals

class BaseContentTest : public testing_support::ContentFilesTest {
protected:
    void SetUp() override {
        ContentFilesTest::SetUp();
        // LoadBaseTemplate is given nothing but the path of the JSON file, so the model lies in
        // the same folder as the files the tests write.
        fs::copy_file(Shipped("PlayerBase.glb"), dir / "PlayerBase.glb");
        shipped = json::parse(std::ifstream(Shipped("PlayerBase.json")));
    }

    json shipped;
};

// One way to spoil the shipped base file. The change is applied to a fresh copy of its JSON, and
// entry is the place the message must name: a path such as layers[3].node, or "file" when the
// document as a whole is wrong.
struct BadBase {
    std::string name;
    std::function<void(json&)> change;
    std::string entry;
    std::string rule;  ///< a fragment of the broken rule
};

TEST_F(BaseContentTest, TheShippedBaseFilesAreGood) {
    EXPECT_NO_THROW(tarvel::SceneSetup::LoadBaseContent(tarvel::SceneSetup::ContentRoot()));
    // The unchanged JSON is also loaded from the test's folder. As that works, a refusal in the
    // next test comes from the change made there and not from the move or the rewriting.
    const std::string path = Write("PlayerBase.json", shipped.dump());
    const auto content = tarvel::SceneSetup::LoadBaseTemplate(path);
    EXPECT_EQ(content.layers.size(), 8u);
    EXPECT_EQ(content.parts.size(), 3u);
}

TEST_F(BaseContentTest, BadBaseFilesAreRefusedNamingFileEntryAndRule) {
    // Some cases name a node that exists but has the wrong role: Chunk0 lies deeper than the
    // root's children, Layer2Fractured is a holder without a mesh, and Column has no pieces. The
    // force of 3000000000 is a whole number but above 2147483647, the largest that 32 signed bits
    // can hold. Erasing entry 5 of the layers is noticed because the model still has a Layer5.
    const BadBase cases[] = {
        {"layer left out", [](json& j) { j["layers"].erase(5); }, "layers",
         R"(layer "Layer5" is not in the list)"},
        {"no layers", [](json& j) { j["layers"] = json::array(); }, "layers", "no layers"},
        {"layers not a list", [](json& j) { j["layers"] = "all"; }, "layers", "must be a list"},
        {"unknown layer node", [](json& j) { j["layers"][3]["node"] = "Layer9"; }, "layers[3].node",
         R"("Layer9" is not a child of the model's root)"},
        {"no layer node", [](json& j) { j["layers"][3].erase("node"); }, "layers[3].node", "non-empty text"},
        {"unknown part node", [](json& j) { j["parts"][0]["node"] = "Cap"; }, "parts[0].node",
         R"("Cap" is not a child of the model's root)"},
        {"a chunk, not a child of the root", [](json& j) { j["parts"][1]["node"] = "Chunk0"; },
         "parts[1].node", "not a child of the model's root"},
        {"part without a mesh", [](json& j) { j["parts"][1]["node"] = "Layer2Fractured"; }, "parts[1].node",
         "has no mesh"},
        {"copy without pieces", [](json& j) { j["layers"][2]["fracturedCopy"] = "Column"; },
         "layers[2].fracturedCopy", "holds no pieces"},
        {"node named twice", [](json& j) { j["layers"][1]["node"] = "Layer0"; }, "layers[1].node",
         "already named by another entry"},
        {"copy of another layer", [](json& j) { j["layers"][1]["fracturedCopy"] = "Layer0Fractured"; },
         "layers[1].fracturedCopy", "already named by another entry"},
        {"fractional force", [](json& j) { j["layers"][0]["explosionForce"] = 2.5; },
         "layers[0].explosionForce", "whole number from 0 to 2147483647, not 2.5"},
        {"negative radius", [](json& j) { j["layers"][4]["explosionRadius"] = -1; },
         "layers[4].explosionRadius", "whole number from 0"},
        {"force beyond 32 bits", [](json& j) { j["layers"][0]["explosionForce"] = 3000000000u; },
         "layers[0].explosionForce", "not 3000000000"},
        {"force as a text", [](json& j) { j["layers"][0]["explosionForce"] = "60"; },
         "layers[0].explosionForce", "whole number"},
        {"no upward modifier", [](json& j) { j["layers"][7].erase("explosionUpward"); },
         "layers[7].explosionUpward", "must be a number"},
        {"no mass", [](json& j) { j["debris"]["mass"] = 0; }, "debris.mass", "more than 0"},
        {"dissolve after the copy is gone", [](json& j) { j["debris"]["dissolveAfter"] = 5; },
         "debris.dissolveAfter", "from 0 to 2"},
        {"no debris", [](json& j) { j.erase("debris"); }, "debris", "must be an object"},
        {"missing model", [](json& j) { j["model"] = "Nope.glb"; }, "model", "cannot be read"},
        {"not an object", [](json& j) { j = json::array(); }, "file", "must be a JSON object"},
    };
    for (const BadBase& bad : cases) {
        // Each case starts from the shipped JSON again, so the changes do not add up.
        json changed = shipped;
        bad.change(changed);
        const std::string path = Write("PlayerBase.json", changed.dump());
        const std::string message = ErrorOf([&] { tarvel::SceneSetup::LoadBaseTemplate(path); });
        // The colon after the entry makes the match exact: "layers: " is not found in a message
        // about "layers[3].node: ".
        EXPECT_NE(message.find(path + ": " + bad.entry + ": "), std::string::npos)
            << bad.name << ": " << message;
        EXPECT_NE(message.find(bad.rule), std::string::npos) << bad.name << ": " << message;
    }
    // The text is ten characters long, so the parser reports column 11, where the input ends. The
    // whole message is compared, including the JSON library's own wording, so a library version
    // that words it differently needs a new text here.
    const std::string broken = Write("PlayerBase.json", "{\"model\": ");
    EXPECT_EQ(ErrorOf([&] { tarvel::SceneSetup::LoadBaseTemplate(broken); }),
              broken +
                  ": file: is not valid JSON: line 1, column 11: syntax error while parsing value - "
                  "unexpected end of input; expected '[', '{', or a literal");
}

// Runs the game itself on a spoiled content tree, to show that a refusal by the loader reaches the
// user as a message and an exit code.
TEST_F(BaseContentTest, ABadBaseFileStopsTheStartWithTheReason) {
    const fs::path content = dir / "content";
    // The game needs more than the base's own files to start, so the whole shipped tree is copied.
    // Only the copy is changed.
    fs::copy(tarvel::SceneSetup::ContentRoot(), content, fs::copy_options::recursive);
    json base = shipped;
    base["layers"][2]["explosionRadius"] = 1.5;
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the game is started and reads it.
    std::ofstream(content / "Arena" / "PlayerBase.json") << base.dump();
    const auto [exitCode, stderrText] = StartGameOn(content);
    EXPECT_EQ(exitCode, 1);
    // The reason is looked for anywhere in the error output, so other lines around it do no harm.
    EXPECT_NE(stderrText.find("word-duel: bad content: " + (content / "Arena" / "PlayerBase.json").string() +
                              ": layers[2].explosionRadius: must be a whole number"),
              std::string::npos)
        << stderrText;
}

}  // namespace
