// The characters' templates: what a copy of a shipped template is made of (the model's tree, the
// character's box, its state machine on the model's clips, a collider and a frozen body per body part),
// and what a bad template file is refused with.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/CharacterAnimator.h"
#include "game/characters/CharacterPhysics.h"
#include "game/scene/ArenaScene.h"
#include "game/scene/CharacterTemplates.h"
#include "game/scene/GameScene.h"
#include "support/ContentFiles.h"

namespace {

namespace fs = std::filesystem;
using engine::Object;
using engine::physics::BoxCollider;
using engine::physics::Collider;
using engine::physics::Constraints;
using engine::physics::ConvexHullCollider;
using engine::physics::RigidBody;
using tarvel::Characters::CharacterAnimator;
using tarvel::Characters::CharacterPhysics;
using tarvel::SceneSetup::ArenaLayers;
using tarvel::SceneSetup::CharacterTemplates;
using Controllers = std::map<std::string, std::shared_ptr<const engine::AnimatorController>>;

/// The shipped state machine of the characters.
Controllers CharacterMachine(const std::string& root) {
    std::ifstream file(root + "/Animations/Character.json");
    auto controller = engine::AnimatorController::FromJson(nlohmann::json::parse(file), "Character.json");
    // The key is the name that a template's "animator" entry asks for: "Character" finds this
    // machine, while a name such as "Dance" finds none.
    return {{"Character", std::make_shared<const engine::AnimatorController>(std::move(controller))}};
}

// Tests get a character in one of two ways: Copy loads the shipped files and instantiates the
// result, while TreeWith and LoadError run the same loader on files written into the test's own
// folder. Either way the state machine is the shipped one, handed to Load beside the content root.
class ArenaTemplatesTest : public testing_support::ContentFilesTest {
protected:
    // The physics world is added before a test instantiates anything, so the bodies and colliders
    // of a copy come into a scene that already has one.
    void SetUp() override {
        ContentFilesTest::SetUp();
        scene = std::make_unique<engine::Scene>();
        scene->MakeActive();
        scene->AddSystem<engine::physics::PhysicsWorld>();
    }
    void TearDown() override {
        // The scene goes first, while the templates its objects were copied from are still alive;
        // those go later, with the fixture itself.
        scene.reset();
        ContentFilesTest::TearDown();
    }

    /// A copy of a shipped template.
    Object& Copy(const std::string& name) {
        const std::string root = tarvel::SceneSetup::ContentRoot();
        // The fixture keeps the templates, so the one that Resolve finds is still alive while the
        // scene copies it and afterwards. A second call replaces them, so a test that needs
        // several characters in turn destroys the earlier copy first.
        templates = std::make_unique<CharacterTemplates>(
            CharacterTemplates::Load(root, {name}, CharacterMachine(root)));
        return scene->Instantiate(templates->Resolve(name));
    }

    /// A content tree of the shipped models and state machine, with template files of the test's own.
    std::string TreeWith(const std::string& defaults, const std::string& chef) {
        // The tree has no Animations folder, so callers pass the shipped root to CharacterMachine
        // and this one to Load. Chef.glb is the only model in it, which is why a template that
        // asks for "Ghost" fails.
        const fs::path root = dir / "content";
        fs::create_directories(root / "Characters" / "Templates");
        fs::create_directories(root / "Characters" / "Models");
        // One test can build the tree many times in the same folder. Without overwrite_existing
        // the second copy would throw because the target exists; create_directories accepts
        // folders that are already there.
        fs::copy_file(fs::path(tarvel::SceneSetup::ContentRoot()) / "Characters/Models/Chef.glb",
                      root / "Characters/Models/Chef.glb", fs::copy_options::overwrite_existing);
        // Each stream is a temporary, closed at the end of its statement, so both files are
        // complete on disk before Load opens them. Opening also empties a file left by an earlier
        // case.
        std::ofstream(root / "Characters/Templates/Default.json") << defaults;
        std::ofstream(root / "Characters/Templates/Chef.json") << chef;
        return root.string();
    }
    // The tree is written outside the lambda, so a failure to write it is not mistaken for a
    // refusal by Load.
    std::string LoadError(const std::string& defaults, const std::string& chef) {
        const std::string root = TreeWith(defaults, chef);
        return ErrorOf([&] {
            CharacterTemplates::Load(root, {"Chef"}, CharacterMachine(tarvel::SceneSetup::ContentRoot()));
        });
    }

    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<CharacterTemplates> templates;
};

// There is no "model" here, so a character's own file must name one. The "*" entry supplies the
// values of each part that the character's file does not override, such as the mass of 0.2 and the
// convex hull.
const char* const GOOD_DEFAULTS = R"({
  "animator": "Character",
  "root": { "tag": "Character", "rigidBody": { "mass": 1, "constraints": "FreezeRotationZ" },
            "collider": { "shape": "box", "layer": "Character" } },
  "parts": { "*": { "rigidBody": { "mass": 0.2, "constraints": "FreezeAll" },
                    "collider": { "shape": "convexHull", "layer": "CharacterPart" } } }
})";

// No frame is run here, so the idle pose, the colliders and the links between the components must
// all be in place as soon as Instantiate returns.
TEST_F(ArenaTemplatesTest, ACopyIsTheModelWithTheCharactersBoxBodyAndStateMachineOnItsRoot) {
    Object& chef = Copy("Chef");
    EXPECT_EQ(chef.Name(), "Chef");
    EXPECT_EQ(chef.Tag(), "Character");

    auto* body = chef.GetComponent<RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetConstraints(), Constraints::FreezeRotationZ) << "it drops onto its base";
    auto* box = chef.GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Layer(), ArenaLayers::CHARACTER);
    // Around the whole model, from the feet up: the root is at the feet, the model about a unit tall.
    EXPECT_NEAR(box->Center().y - box->Size().y / 2, 0.0f, 0.02f);
    EXPECT_GT(box->Size().y, 0.8f);
    EXPECT_LT(box->Size().y, 1.4f);

    auto* animator = chef.GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->CurrentState(), "Idle");
    EXPECT_TRUE(animator->Posing()) << "the idle clip of the model plays";
    auto* characterAnimator = chef.GetComponent<CharacterAnimator>();
    auto* physics = chef.GetComponent<CharacterPhysics>();
    ASSERT_NE(characterAnimator, nullptr);
    ASSERT_NE(physics, nullptr);
    // The links are compared by address with the components found on this copy. One that still
    // pointed at the template's component would not be null, yet would fail here.
    EXPECT_EQ(characterAnimator->_animator.Get(), animator);
    EXPECT_EQ(characterAnimator->_collider.Get(), box);
    EXPECT_EQ(characterAnimator->_physics.Get(), physics);
    EXPECT_EQ(physics->_rb.Get(), body);
    EXPECT_EQ(physics->_characterAnimator.Get(), characterAnimator);
    EXPECT_FALSE(physics->HasLanded());
}

TEST_F(ArenaTemplatesTest, EveryBodyPartHasItsOwnFrozenBodyAndAColliderOfItsOwnMesh) {
    // The expected names are in alphabetical order because the names found are sorted before the
    // comparison.
    const struct {
        std::string name;
        std::vector<std::string> parts;
    } cases[] = {{"Chef", {"ArmL", "ArmR", "Head", "LegL", "LegR", "Torso"}},
                 {"Penguin", {"Head", "LegL", "LegR", "Torso", "WingL", "WingR"}},
                 {"Cat", {"ArmL", "ArmR", "Head", "LegL", "LegR", "Tail", "Torso"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Object& character = Copy(c.name);
        std::vector<std::string> parts;
        for (Object* child : character.Children()) {
            SCOPED_TRACE(child->Name());
            auto* body = child->GetComponent<RigidBody>();
            // A child without a body ends the test at once, so the list collected below holds the
            // name of every child of the root, and an extra part in the model shows up as a
            // mismatch.
            ASSERT_NE(body, nullptr);
            parts.push_back(child->Name());
            EXPECT_EQ(body->GetConstraints(), Constraints::FreezeAll)
                << "costs the world nothing until the lose";
            auto* hull = child->GetComponent<ConvexHullCollider>();
            ASSERT_NE(hull, nullptr);
            EXPECT_EQ(hull->Layer(), ArenaLayers::CHARACTER_PART);
            // Fewer than four points cannot enclose a volume.
            EXPECT_GE(hull->Points().size(), 4u);
            EXPECT_LE(hull->Points().size(), 26u);
            // Accessories ride on their part: no body or collider of their own.
            for (Object* accessory : child->Children()) {
                EXPECT_EQ(accessory->GetComponent<RigidBody>(), nullptr) << accessory->Name();
                EXPECT_EQ(accessory->GetComponent<Collider>(), nullptr) << accessory->Name();
            }
        }
        // The order of the model's children is not part of the rule, only which parts there are.
        std::sort(parts.begin(), parts.end());
        EXPECT_EQ(parts, c.parts);
        // The character must go before the next round, where Copy replaces the templates it was
        // made from.
        scene->DestroyImmediate(character);
    }
}

TEST_F(ArenaTemplatesTest, AHeldPropSticksOutOfItsArmsCollider) {
    // The chef's spoon is a child of ArmR: the arm's hull is the arm's own mesh, not the spoon's.
    Object& chef = Copy("Chef");
    Object* arm = chef.FindChild("ArmR");
    ASSERT_NE(arm, nullptr);
    Object* spoon = arm->FindChild("Spoon");
    ASSERT_NE(spoon, nullptr);
    // This becomes the highest hull point in the arm's own space, whose origin lies at about the
    // shoulder.
    float hullTop = -1;
    for (const glm::vec3& point : arm->GetComponent<ConvexHullCollider>()->Points())
        hullTop = std::max(hullTop, point.y);
    // The spoon's position is relative to the arm, so adding the top of its mesh gives a height in
    // the same space as hullTop, provided the spoon is not turned or scaled. A spoon at -0.3 with
    // a mesh top of 0.5 would reach 0.2, which clears a hull top of 0.05 by more than 0.1.
    const float spoonTop = spoon->LocalPosition().y +
                           spoon->GetComponent<engine::render::MeshRenderer>()->GetMesh()->BoundsMax().y;
    EXPECT_LT(hullTop, 0.05f) << "the arm's hull ends at the shoulder";
    EXPECT_GT(spoonTop, hullTop + 0.1f) << "the spoon reaches above it";
}

TEST_F(ArenaTemplatesTest, ACharactersFileChangesOnlyWhatItNames) {
    // Head names only a shape, so its layer still comes from "*". Torso names only a mass and gets
    // 0.5 instead of 0.2. LegL is not named at all and keeps both the 0.2 and the hull.
    const std::string root =
        TreeWith(GOOD_DEFAULTS, R"({ "model": "Chef", "parts": { "Head": { "collider": { "shape": "box" } },
                                                                   "Torso": { "rigidBody": { "mass": 0.5 } } } })");
    templates = std::make_unique<CharacterTemplates>(
        CharacterTemplates::Load(root, {"Chef"}, CharacterMachine(tarvel::SceneSetup::ContentRoot())));
    Object& chef = scene->Instantiate(templates->Resolve("Chef"));
    Object* head = chef.FindChild("Head");
    EXPECT_NE(head->GetComponent<BoxCollider>(), nullptr);
    // Naming another shape replaces the hull; it does not add a second collider beside it.
    EXPECT_EQ(head->GetComponent<ConvexHullCollider>(), nullptr);
    EXPECT_EQ(head->GetComponent<BoxCollider>()->Layer(), ArenaLayers::CHARACTER_PART) << "the rest from '*'";
    EXPECT_FLOAT_EQ(chef.FindChild("Torso")->GetComponent<RigidBody>()->Mass(), 0.5f);
    EXPECT_FLOAT_EQ(chef.FindChild("LegL")->GetComponent<RigidBody>()->Mass(), 0.2f);
    EXPECT_NE(chef.FindChild("LegL")->GetComponent<ConvexHullCollider>(), nullptr);
}

TEST_F(ArenaTemplatesTest, BadTemplatesAreRefusedNamingTheFileTheEntryAndTheRule) {
    // This must be the same text as the path Load reports, which starts with the root that
    // TreeWith returns.
    const std::string file = (dir / "content/Characters/Templates/Chef.json").string();
    // Each case breaks one rule on top of good defaults. The bad shape stands under "*" but is
    // expected at parts.ArmL: a fault in the shared entry is reported under a part that takes it,
    // and ArmL is the first of the chef's parts by name.
    const struct {
        const char* what;
        std::string chef;
        std::string message;
    } cases[] = {
        {"no model", R"({})", file + ": model: must be a text, not empty"},
        {"a model that is not there", R"({"model": "Ghost"})",
         file + ": model: " + (dir / "content/Characters/Models/Ghost.glb").string()},
        {"a path for a model", R"({"model": "../Chef"})", file + ": model: must be a plain name, not a path"},
        {"an unknown state machine", R"({"model": "Chef", "animator": "Dance"})",
         file + ": animator: names no state machine: Animations/Dance.json is not loaded"},
        {"an unknown constraint", R"({"model": "Chef", "root": {"rigidBody": {"constraints": "FreezeX"}}})",
         file +
             ": root.rigidBody.constraints: must be one of None, FreezeRotationZ, FreezeAll, not 'FreezeX'"},
        {"a body of no mass", R"({"model": "Chef", "parts": {"Head": {"rigidBody": {"mass": 0}}}})",
         file + ": parts.Head.rigidBody.mass: must be a number above 0"},
        {"a round character", R"({"model": "Chef", "root": {"collider": {"shape": "convexHull"}}})",
         file + ": root.collider.shape: must be \"box\": the character's collider is a box"},
        {"an unknown shape", R"({"model": "Chef", "parts": {"*": {"collider": {"shape": "sphere"}}}})",
         file + ": parts.ArmL.collider.shape: must be one of box, convexHull, not 'sphere'"},
        {"an unknown layer", R"({"model": "Chef", "parts": {"Torso": {"collider": {"layer": "Debris"}}}})",
         file +
             ": parts.Torso.collider.layer: must be one of Default, Character, CharacterPart, not 'Debris'"},
        {"a part the model lacks", R"({"model": "Chef", "parts": {"Tail": {"rigidBody": {"mass": 1}}}})",
         file + ": parts.Tail: names no body part of model Chef (a child of its root with a mesh)"},
        {"not JSON", R"({"model": )", file + ": file: is not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string error = LoadError(GOOD_DEFAULTS, c.chef);
        // Only the start of the error is compared, so a case may leave out the tail, such as the
        // reason why Ghost.glb cannot be read. An error shorter than the expected text is compared
        // whole and fails.
        EXPECT_EQ(error.substr(0, c.message.size()), c.message) << error;
    }
    // A missing default file stops the load too.
    fs::remove(dir / "content/Characters/Templates/Default.json");
    EXPECT_EQ(ErrorOf([&] {
                  CharacterTemplates::Load((dir / "content").string(), {"Chef"},
                                           CharacterMachine(tarvel::SceneSetup::ContentRoot()));
              }),
              (dir / "content/Characters/Templates/Default.json").string() +
                  ": file: cannot be opened: No such file or directory");
}

}  // namespace
