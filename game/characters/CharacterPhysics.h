#pragma once
/// Lands a freshly spawned character on its base and switches the constraints of the character's
/// rigid bodies. The first contact with an object tagged "Base" stops the character dead, plays its
/// landing animation and sets it 0.1 units above that object's origin; later contacts change nothing.
///
/// A body of the character that falls off the arena, below FALLEN_OFF_HEIGHT, leaves the world
/// rather than fall for ever: a body part is destroyed with its object; the character's own body
/// (on this object, which its parts lying on the floor still hang below) only stops. Each is traced
/// as {"kind":"fell","on":<its object>}.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Weak.h"
#include "engine/physics/RigidBody.h"

namespace tarvel::Characters {

class CharacterAnimator;

class CharacterPhysics : public engine::Component {
public:
    static constexpr const char* BASE_TAG = "Base";
    /// How far above the base object's origin a landed character stands.
    static constexpr float LANDING_HEIGHT = 0.1f;
    /// The world height below which a body has fallen off the arena: a few metres under its floor,
    /// whose top is at 0.
    static constexpr float FALLEN_OFF_HEIGHT = -5.0f;

    // Template references
    engine::Weak<engine::physics::RigidBody> _rb;
    engine::Weak<CharacterAnimator> _characterAnimator;

    /// Raised once, right after the landing; for the controller that reports it.
    engine::Event<> OnLanded;

    /// `_rb` to z rotation frozen, then every active rigid body on this object and below it to all
    /// frozen.
    void Freeze();
    /// Every active rigid body on this object and below it to free.
    void Unfreeze();
    bool HasLanded() const { return _hasLanded; }

protected:
    void Start() override;
    void Update() override;
    void OnCollisionEnter(engine::Object& other) override;

private:
    void SetConstraintsBelow(engine::physics::Constraints constraints);

    bool _hasLanded = false;
    /// The rigid bodies on this object and below it, as the template made them.
    std::vector<engine::Weak<engine::physics::RigidBody>> _bodies;
};

}  // namespace tarvel::Characters
