#pragma once
/// Layout content: one file per screen, a JSON object of entries named after the screen's objects,
/// each holding that object's numbers:
///   {"Title": {"anchor": [0.5, 0.25], "size": [900, 200], "fontSize": 120},
///    "Keys": {"cellSize": [92, 120], "spacing": [8, 12], "columns": 11}, ...}
/// Every read checks its rule and throws Scriptable::ContentError "FILE: ENTRY: RULE", so a screen's
/// content is whole and sound before any object of it exists.

#include <glm/vec2.hpp>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "game/scene/Layout.h"

namespace tarvel::SceneSetup {

class LayoutFile {
public:
    /// Reads the file; throws ContentError when it cannot be read or is not a JSON object.
    explicit LayoutFile(std::string path);

    /// "anchor" [x, y] between 0 and 1, "size" [width, height] above 0, and optionally "position"
    /// [x, y] (default 0, 0) and "pivot" [x, y] between 0 and 1 (default: the anchor).
    Placement Place(const std::string& entry);
    /// A placement and its "fontSize".
    TextPlacement PlaceText(const std::string& entry);
    /// "cellSize" [width, height] above 0, "spacing" [x, y] of at least 0, and "columns", a whole
    /// number above 0.
    GridCells Grid(const std::string& entry);
    /// A field that is a number above 0.
    float Positive(const std::string& entry, const std::string& field);
    /// A field that is a pair of numbers [x, y].
    glm::vec2 Pair(const std::string& entry, const std::string& field);

    /// Throws for the first entry or field that no read asked for: a misspelt name would otherwise
    /// be ignored without a word. Call once everything is read.
    void CheckAllRead() const;

private:
    const nlohmann::json& Entry(const std::string& entry);
    /// The field, or nullptr when the entry does not have it.
    const nlohmann::json* Field(const std::string& entry, const std::string& field);
    [[noreturn]] void Fail(const std::string& entry, const std::string& rule) const;

    std::string _path;
    nlohmann::json _json;
    std::map<std::string, std::set<std::string>> _read;  ///< fields read, by entry
};

/// Reads the scene's palette, a colour list (see CustomColor.h) that must hold every tag of
/// Palette. Throws ContentError.
Palette LoadPalette(const std::string& path);

}  // namespace tarvel::SceneSetup
