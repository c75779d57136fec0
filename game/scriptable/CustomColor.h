#pragma once
/// A colour with a tag: code asks for a colour by tag, content decides which colour it is.
/// Colour lists are content files: {"colors": [{"Tag": "hit", "Color": [r, g, b, a]}, ...]}.

#include <string>
#include <vector>

#include "engine/ui/Graphic.h"

namespace tarvel::Scriptable {

struct CustomColor {
    engine::ui::Color Color{1.0f, 1.0f, 1.0f, 1.0f};
    std::string Tag;
};

/// Reads a colour list; throws ContentError (see LanguagePack.h) naming the file, entry and rule.
std::vector<CustomColor> LoadColorList(const std::string& path);

}  // namespace tarvel::Scriptable
