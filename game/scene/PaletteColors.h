#pragma once
/// The scene's palette file as a lookup by tag, for screens that read tags of their own.

#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "game/scriptable/CustomColor.h"

namespace tarvel::SceneSetup {

class PaletteColors {
public:
    /// Reads the colour list; throws Scriptable::ContentError.
    explicit PaletteColors(std::string path);

    /// The colour of `tag`; throws ContentError "FILE: colors: needs the tag 'TAG'" without one.
    engine::ui::Color Tagged(const std::string& tag) const;

private:
    std::string _path;
    std::vector<Scriptable::CustomColor> _colors;
};

}  // namespace tarvel::SceneSetup
