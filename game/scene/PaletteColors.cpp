/*
 * Loads a palette once and then answers lookups by tag from memory.
 */
#include "game/scene/PaletteColors.h"

#include "game/scriptable/ContentFile.h"

namespace tarvel::SceneSetup {

// `_path` is declared before `_colors`, so it is already set when the load reads it.
PaletteColors::PaletteColors(std::string path)
    : _path(std::move(path)), _colors(Scriptable::LoadColorList(_path)) {}

// A linear search: with duplicate tags the first entry wins.
engine::ui::Color PaletteColors::Tagged(const std::string& tag) const {
    for (const auto& color : _colors)
        if (color.Tag == tag)
            return color.Color;
    throw Scriptable::ContentError(_path + ": colors: needs the tag '" + tag + "'");
}

}  // namespace tarvel::SceneSetup
