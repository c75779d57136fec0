/*
 * Turns a JSON colour list into tagged colours, kept in the file's order. The document is checked
 * from the outside in, object, then list, then entry, then field, and the first broken rule
 * throws, so a caller gets the whole list or nothing.
 */
#include "game/scriptable/CustomColor.h"

#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Excerpt.h"
#include "game/scriptable/ContentFile.h"

namespace tarvel::Scriptable {

std::vector<CustomColor> LoadColorList(const std::string& path) {
    const nlohmann::json json = ReadContentJson(path);
    if (!json.is_object() || !json.contains("colors") || !json["colors"].is_array())
        throw ContentError(path + ": file: must be a JSON object with a list 'colors'");
    const ContentObject list(json, path, "", {"colors"});
    std::vector<CustomColor> colors;
    std::set<std::string> tags;
    for (std::size_t i = 0; i < json["colors"].size(); ++i) {
        const auto& entry = json["colors"][i];
        const std::string where = path + ": colors[" + std::to_string(i) + "]: ";
        // An entry that is not an object skips the key check and is refused just below, since
        // contains() is false for anything but an object; that also keeps value(), which throws a
        // type error of its own on a non-object, from being reached.
        if (entry.is_object())
            list.Item("colors", i, {"Tag", "Color"});
        if (!entry.contains("Tag") || !entry["Tag"].is_string())
            throw ContentError(where + "needs a text 'Tag'");
        const auto& rgba = entry.value("Color", nlohmann::json());
        if (!rgba.is_array() || rgba.size() != 4)
            throw ContentError(where + "'Color' must be [r, g, b, a]");
        CustomColor color;
        color.Tag = entry["Tag"].get<std::string>();
        for (int c = 0; c < 4; ++c) {
            if (!rgba[c].is_number())
                throw ContentError(where + "'Color' must hold numbers");
            color.Color[c] = rgba[c].get<float>();
        }
        if (!tags.insert(color.Tag).second)
            throw ContentError(where + "the tag '" + engine::Excerpt(color.Tag) + "' is listed twice");
        colors.push_back(color);
    }
    return colors;
}

}  // namespace tarvel::Scriptable
