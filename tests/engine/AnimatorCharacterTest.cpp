// The characters' state machine as shipped (content/Animations/Character.json), bound to clips made
// from hand-made node channels like those of a character model: the triggers and the jump the game
// uses reach the right states, each state plays its own clip, and the states that play once go back
// to Idle when their clip is over.

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/NodeClip.h"
#include "tests/support/EngineFixture.h"

namespace enginetest {
namespace {

constexpr float kStep = 0.125f;  // exact in binary, so that 'after' times land on whole frames

struct ClipInfo {
    const char* name;
    float length;
    float id;  ///< the x the clip puts the body at, which tells the clips apart
};
// The models' clips and their lengths.
constexpr ClipInfo kClipInfos[] = {
    {"idle", 2, 1}, {"think", 1.5f, 2}, {"mistake", 1, 3}, {"dance", 2, 4}, {"land", 0.4167f, 5}};

/// Each clip moves the body from (id, 0, 0) to (id, 1, 0) over its length.
std::shared_ptr<const engine::ClipLibrary> ModelClips() {
    auto clips = std::make_shared<engine::ClipLibrary>();
    for (const ClipInfo& clip : kClipInfos)
        (*clips)[clip.name] =
            engine::ClipFromChannels(clip.name, {{"Body",
                                                  engine::NodeChannel::Path::Translation,
                                                  engine::NodeChannel::Interpolation::Linear,
                                                  {0, clip.length},
                                                  {clip.id, 0, 0, clip.id, 1, 0}}});
    return clips;
}

std::shared_ptr<const engine::AnimatorController> CharacterController() {
    const std::string path = std::string(WORD_DUEL_TEST_SOURCE_DIR) + "/../content/Animations/Character.json";
    std::ifstream file(path);
    EXPECT_TRUE(file) << path;
    auto controller = engine::AnimatorController::FromJson(nlohmann::json::parse(file), path);
    controller.CheckClips(*ModelClips(), "hand-made model");
    return std::make_shared<const engine::AnimatorController>(std::move(controller));
}

class EngineCharacterAnimationTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Object& character = GetScene().CreateObject("Character");
        body = &GetScene().CreateObject("Body", &character);
        animator = &character.AddComponent<engine::Animator>();
        animator->SetController(CharacterController(), ModelClips());
        Frames(1);
    }
    void Frames(int count) { Step(count, kStep); }

    engine::Object* body = nullptr;
    engine::Animator* animator = nullptr;
};

TEST_F(EngineCharacterAnimationTest, IdlesInALoopFromTheStart) {
    EXPECT_EQ(animator->CurrentState(), "Idle");
    EXPECT_FLOAT_EQ(body->LocalPosition().x, 1);
    Frames(17);  // 2.25 s of a 2 s clip since it was set
    EXPECT_EQ(animator->CurrentState(), "Idle");
    EXPECT_FLOAT_EQ(body->LocalPosition().y, 0.125f);
    EXPECT_TRUE(animator->Posing());
}

TEST_F(EngineCharacterAnimationTest, GameCommandsReachTheirStatesAndClipsAndReturnToIdle) {
    struct Command {
        const char* name;  ///< a trigger, or the state to jump to
        bool jump;
        const char* state;
        float clip;         ///< the id of the clip the state plays
        int framesInState;  ///< until the machine is back in Idle; 0: it stays
    };
    const std::vector<Command> commands{
        {"Land", false, "Land", 5, 4},         // 0.42 s
        {"turnStart", false, "Think", 2, 12},  // 1.5 s
        {"Mistake", false, "Mistake", 3, 8},   // 1 s
        {"dancein", true, "dancein", 4, 0},    // loops until told otherwise
    };
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        animator->Play("Idle");
        Frames(3);
        if (command.jump)
            animator->Play(command.name);
        else
            animator->SetTrigger(command.name);
        Frames(1);
        ASSERT_EQ(animator->CurrentState(), command.state);
        Frames(2);  // the cross-fade in is over
        EXPECT_FLOAT_EQ(body->LocalPosition().x, command.clip);
        if (command.framesInState == 0) {
            Frames(40);
            EXPECT_EQ(animator->CurrentState(), command.state);
            EXPECT_FLOAT_EQ(body->LocalPosition().x, command.clip);
            continue;
        }
        int frames = 2;
        while (animator->CurrentState() == command.state && frames < 100) {
            Frames(1);
            ++frames;
        }
        EXPECT_EQ(animator->CurrentState(), "Idle");
        EXPECT_EQ(frames, command.framesInState);
        Frames(1);
        EXPECT_GT(body->LocalPosition().x, 1) << "on its way back to the idle pose";
        EXPECT_LT(body->LocalPosition().x, command.clip) << "on its way back to the idle pose";
        Frames(2);
        EXPECT_FLOAT_EQ(body->LocalPosition().x, 1);
    }
}

TEST_F(EngineCharacterAnimationTest, AMistakeCutsInOnThinkingAndTheDanceKeepsGoing) {
    animator->SetTrigger("turnStart");
    Frames(4);
    ASSERT_EQ(animator->CurrentState(), "Think");
    animator->SetTrigger("Mistake");
    Frames(1);
    EXPECT_EQ(animator->CurrentState(), "Mistake");
    Frames(8);
    EXPECT_EQ(animator->CurrentState(), "Idle");

    animator->Play("dancein");
    Frames(3);
    const float danced = body->LocalPosition().y;
    Frames(16);  // one whole dance later
    EXPECT_EQ(animator->CurrentState(), "dancein");
    EXPECT_NEAR(body->LocalPosition().y, danced, 1e-5f);
}

}  // namespace
}  // namespace enginetest
