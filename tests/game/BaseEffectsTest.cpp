// The small effects of the bases: the dissolve that runs a material's "_DissolveAmount" from one end to
// the other in a second, and a fresh base that switches its own animator off 1.1 s after it appears.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "game/effects/DissolveEffect.h"
#include "game/environment/PlayerBase.h"
#include "support/EngineFixture.h"

namespace {

using engine::render::Material;
using tarvel::Effects::DissolveEffect;

// Sixty frames make one second, so the waits below can be counted in whole frames.
constexpr float kStep = 1.0f / 60.0f;

class BaseEffectsTest : public enginetest::EngineTest {
protected:
    void Frames(int count) { Step(count, kStep); }
    // Rounds to the nearest frame, since cutting off could lose one when the division comes out
    // just below a whole number: 0.5 s is 30 frames.
    void Wait(double seconds) { Frames(static_cast<int>(std::lround(seconds / kStep))); }

    // Accepts a null material as well. The one frame lets the component start before a test calls
    // it.
    DissolveEffect& Effect(std::shared_ptr<Material> material) {
        auto& effect = GetScene().CreateObject("Piece").AddComponent<DissolveEffect>();
        effect.material = std::move(material);
        Frames(1);  // its first frame: started
        return effect;
    }
};

// The amount moves by elapsed time and stops at 0 and 1; the speed passed in is stored but does
// not change the pace.
TEST_F(BaseEffectsTest, DissolvingRunsTheAmountUpToOneInASecondWhateverTheSpeedAndBackDown) {
    auto material = std::make_shared<Material>();
    DissolveEffect& effect = Effect(material);
    EXPECT_TRUE(material->HasFloat(Material::DISSOLVE_AMOUNT)) << "written every frame, at rest too";
    EXPECT_EQ(material->GetFloat(Material::DISSOLVE_AMOUNT), 0.0f);

    // A speed of 5 makes the difference visible: if it counted, the amount would already stand at
    // 1 after half a second.
    effect.StartDissolve(5.0f);
    EXPECT_EQ(effect.DissolveSpeed(), 5.0f);
    EXPECT_TRUE(effect.IsDissolving());
    Wait(0.5);
    EXPECT_NEAR(effect.DissolveAmount(), 0.5f, 1e-4f) << "one second a run, not the speed";
    EXPECT_EQ(material->GetFloat(Material::DISSOLVE_AMOUNT), effect.DissolveAmount());
    Wait(1.0);
    EXPECT_EQ(effect.DissolveAmount(), 1.0f) << "held at the end";
    EXPECT_EQ(material->GetFloat(Material::DISSOLVE_AMOUNT), 1.0f);

    // Runs back from 1 at the same pace: 0.25 s brings it to 0.75, whereas a speed of 0.25 that
    // counted would leave it near 0.94.
    effect.Undissolve(0.25f);
    EXPECT_EQ(effect.DissolveSpeed(), 0.25f);
    EXPECT_FALSE(effect.IsDissolving());
    Wait(0.25);
    EXPECT_NEAR(effect.DissolveAmount(), 0.75f, 1e-4f);
    Wait(2.0);
    EXPECT_EQ(effect.DissolveAmount(), 0.0f);
    EXPECT_EQ(material->GetFloat(Material::DISSOLVE_AMOUNT), 0.0f);
}

TEST_F(BaseEffectsTest, DissolveCountsScaledTime) {
    auto material = std::make_shared<Material>();
    DissolveEffect& effect = Effect(material);
    effect.StartDissolve(1.0f);
    // At half speed one real second adds 0.5; at zero the amount stands still, though frames keep
    // running.
    engine::Time::SetTimeScale(0.5f);
    Wait(1.0);
    EXPECT_NEAR(effect.DissolveAmount(), 0.5f, 1e-4f);
    engine::Time::SetTimeScale(0.0f);
    Wait(1.0);
    EXPECT_NEAR(effect.DissolveAmount(), 0.5f, 1e-4f) << "paused";
}

// Without a material the amount does not advance, but the request to dissolve is kept.
TEST_F(BaseEffectsTest, WithoutAMaterialTheDissolveDoesNothing) {
    DissolveEffect& effect = Effect(nullptr);
    effect.StartDissolve(2.0f);
    Wait(0.5);
    EXPECT_EQ(effect.DissolveAmount(), 0.0f);
    EXPECT_EQ(effect.DissolveSpeed(), 2.0f) << "the speed is still kept";

    // Given one later, it runs from where it stood.
    auto material = std::make_shared<Material>();
    effect.material = material;
    // No second StartDissolve is needed. The result is 0.25 and not 0.75, so the half second
    // without a material was not counted.
    Wait(0.25);
    EXPECT_NEAR(material->GetFloat(Material::DISSOLVE_AMOUNT), 0.25f, 1e-4f);
}

TEST_F(BaseEffectsTest, AFreshBaseSwitchesItsAnimatorOffOnePointOneSecondsAfterItAppears) {
    // The opponent's base is built hidden: its wait starts when it first shows.
    engine::Object& base = GetScene().CreateObject("EnemyBase");
    // Hidden before the components are added, so that the base does not show even for one frame
    // and its wait cannot begin early.
    base.SetActive(false);
    auto& animator = base.AddComponent<engine::Animator>();
    base.AddComponent<tarvel::Environment::PlayerBase>();
    // Longer than the 1.1 s, which shows that hidden time does not count.
    Wait(2.0);
    EXPECT_TRUE(animator.Enabled());

    base.SetActive(true);
    // 65 frames, one short of the 66 that make 1.1 s; the single frame after it must switch the
    // animator off.
    Wait(1.1 - kStep);
    EXPECT_TRUE(animator.Enabled());
    Frames(1);
    EXPECT_FALSE(animator.Enabled());
}

}  // namespace
