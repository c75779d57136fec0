#pragma once

#include "engine/core/Component.h"

namespace tarvel::Managers {

/// The scene's start-up component. Everything starts itself, so it has nothing to do; it stays as
/// the place where platform plug-ins would be set up.
class Bootstrapper : public engine::Component {
public:
    void Init() {}
    void InitPlugins() {}

protected:
    void Awake() override {}
};

}  // namespace tarvel::Managers
