#pragma once
/// Layout content: one file per screen, a JSON object of entries named after the screen's objects,
/// each holding that object's numbers:
///   {"Title": {"anchor": [0.5, 0.25], "size": [900, 200], "fontSize": 120},
///    "Keys": {"cellSize": [92, 120], "spacing": [8, 12], "columns": 11}, ...}
/// A font size is a number, or the name of a size of the theme's type scale ("fontSize": "title").
/// Every read checks its rule and throws Scriptable::ContentError "FILE: ENTRY: RULE", so a screen's
/// content is whole and sound before any object of it exists.

#include <glm/vec2.hpp>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "game/scene/Layout.h"

namespace tarvel::SceneSetup {

class LayoutFile {
public:
    /// Reads the file as every JSON content file is read (ReadContentJson: a regular file of bounded
    /// size, UTF-8, JSON; a syntax error names its line and column); throws ContentError for those
    /// and when it is not a JSON object. Font sizes may name the sizes of `types`.
    explicit LayoutFile(std::string path, TypeScale types = {});

    /// "anchor" [x, y] between 0 and 1, "size" [width, height] above 0, and optionally "position"
    /// [x, y] (default 0, 0) and "pivot" [x, y] between 0 and 1 (default: the anchor).
    Placement Place(const std::string& entry);
    /// A placement and its "fontSize".
    TextPlacement PlaceText(const std::string& entry);
    /// A "fontSize": a number above 0 or the name of a size of the type scale.
    float FontSize(const std::string& entry);
    /// "cellSize" [width, height] above 0, "spacing" [x, y] of at least 0, and "columns", a whole
    /// number above 0.
    GridCells Grid(const std::string& entry);
    /// A field that is a number above 0.
    float Positive(const std::string& entry, const std::string& field);
    /// A field that is a pair of numbers [x, y].
    glm::vec2 Pair(const std::string& entry, const std::string& field);
    /// A field that names a picture below `contentRoot` (SVG or PNG) that can be read; the path as
    /// written.
    std::string Picture(const std::string& entry, const std::string& field, const std::string& contentRoot);
    /// Every field of the entry, for entries that are lists by name.
    std::vector<std::string> Fields(const std::string& entry);

    /// Throws for the first entry or field that no read asked for ("ENTRY.FIELD: unknown entry; did
    /// you mean NEAREST?", see engine/core/ContentFields.h): a misspelt name would otherwise be
    /// ignored without a word. Call once everything is read. A read of a field that is absent
    /// already refuses a key that looks like its misspelling, rather than call the field missing.
    void CheckAllRead() const;

private:
    const nlohmann::json& Entry(const std::string& entry);
    /// The field, or nullptr when the entry does not have it.
    const nlohmann::json* Field(const std::string& entry, const std::string& field);
    [[noreturn]] void Fail(const std::string& entry, const std::string& rule) const;

    std::string _path;
    TypeScale _types;
    nlohmann::json _json;
    std::map<std::string, std::set<std::string>> _read;  ///< fields read, by entry
};

/// Reads the scene's palette, a colour list (see CustomColor.h) that must hold every tag of
/// Palette. Throws ContentError.
Palette LoadPalette(const std::string& path);

/// Reads the theme (Screens/Theme.json): "Radius", "Outline", "RaisedShadow", "LowShadow",
/// "Spacing", "Type" (the type scale, names to sizes) and "Icons" (pictures below `contentRoot`,
/// each checked). Throws ContentError.
Theme LoadTheme(const std::string& path, const std::string& contentRoot);

/// The palette and the theme of the content folder `contentRoot`. Throws ContentError.
Style LoadStyle(const std::string& contentRoot);

}  // namespace tarvel::SceneSetup
