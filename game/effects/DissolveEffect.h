#pragma once
/// Animates a material's dissolve: every frame the amount moves toward 1 (dissolving) or toward 0
/// (undissolving), a whole run in one second of game time, and is written to the material's
/// "_DissolveAmount". Without a material it does nothing.

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace tarvel::Effects {

class DissolveEffect : public engine::Component {
public:
    /// The material driven, usually a renderer's own copy (MeshRenderer::GetMaterial).
    std::shared_ptr<engine::render::Material> material;

    /// Starts moving the amount toward 1; the speed is kept, the rate stays one run a second.
    void StartDissolve(float dissolveSpeed);
    /// Starts moving the amount back toward 0; the speed is kept, the rate stays one run a second.
    void Undissolve(float undissolveSpeed);

    float DissolveAmount() const { return _dissolveAmount; }
    float DissolveSpeed() const { return _dissolveSpeed; }
    bool IsDissolving() const { return _isDissolving; }

protected:
    void Update() override;

private:
    float _dissolveAmount = 0;
    float _dissolveSpeed = 0;
    bool _isDissolving = false;
};

}  // namespace tarvel::Effects
