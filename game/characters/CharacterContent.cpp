/*
 * Loads the playable characters and the opponent list from the content folder and stops at the
 * first entry that breaks a rule. LoadCharacterContent fixes the folders, then ReadCatalogue walks
 * the data folder, passes each file to ReadCharacter, and sorts and cross-checks the results;
 * ReadOpponents handles the single list file. Both readers share CheckTemplateName, so a character
 * and an opponent must meet the same rule about their model. Problems are reported through
 * FailContent with the file and the entry, and nothing is kept between calls.
 */
#include "game/characters/CharacterContent.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/platform/Text.h"
#include "game/scriptable/ContentFile.h"
#include "game/scriptable/LanguagePack.h"

namespace tarvel::Characters {
namespace {

namespace fs = std::filesystem;

/// A template is named by its model's stem: a plain name whose model file exists.
void CheckTemplateName(const std::string& file, const std::string& entry, const std::string& name,
                       const fs::path& models) {
    // The name is joined to the models folder below, so a separator would let it point into
    // another folder. "Cat" becomes Cat.glb directly inside that folder.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..")
        Scriptable::FailContent(file, entry, "must name a template: a plain name, not empty and not a path");
    const fs::path model = models / (name + ".glb");
    // With an error code the query answers false instead of throwing a filesystem exception, so a
    // path that cannot be examined also ends in the content message below.
    std::error_code error;
    if (!fs::is_regular_file(model, error))
        Scriptable::FailContent(file, entry,
                                "names no character model: " + model.string() + " does not exist");
}

/// An icon is a resource path inside the content folder; with `icons` Required its file must exist.
void CheckIcon(const std::string& file, const std::string& icon, const fs::path& contentRoot,
               IconFiles icons) {
    const fs::path path(icon);
    // Joining an absolute path to the content root would discard the root, so it is refused first.
    // A ".." part is refused wherever it stands, even if the path would come back inside:
    // "Characters/../Characters/Icons/Cat.png" fails.
    const bool leavesContent =
        path.is_absolute() ||
        std::any_of(path.begin(), path.end(), [](const fs::path& part) { return part == ".."; });
    if (leavesContent)
        Scriptable::FailContent(file, "icon \"" + icon + "\"",
                                "must be a resource path inside the content folder, such as "
                                "\"Characters/Icons/<Name>.png\"");
    // The shape of the path has been checked by now; this skips just the search for the picture.
    if (icons == IconFiles::Unchecked)
        return;
    const fs::path picture = contentRoot / path;
    std::error_code error;
    if (!fs::is_regular_file(picture, error))
        Scriptable::FailContent(file, "icon",
                                "names no picture: " + picture.string() +
                                    " does not exist (./dev assets renders the icons from the models)");
}

CharacterAsset ReadCharacter(const fs::path& path, const fs::path& contentRoot, const fs::path& models,
                             IconFiles icons) {
    const std::string file = path.string();
    const nlohmann::json json = Scriptable::ReadContentJson(file);
    if (!json.is_object())
        Scriptable::FailContent(file, "file",
                                "must be a JSON object with \"prefab\", \"icon\" and \"levelToUnlock\"");

    const Scriptable::ContentObject character(json, file, "", {"prefab", "icon", "levelToUnlock"});
    CharacterAsset asset;
    asset.name = path.stem().string();
    // The converted text is dropped and the asset keeps its UTF-8 form; what counts is that the
    // conversion succeeds, because CharacterData holds the name as UTF-16.
    if (!engine::text::ToUtf16Strict(asset.name))
        Scriptable::FailContent(file, "name", "the file's name must be UTF-8");

    const auto prefab = json.find("prefab");
    // The end test must come first: a missing key gives the end iterator, which must not be
    // dereferenced.
    if (prefab == json.end() || !prefab->is_string())
        Scriptable::FailContent(file, "prefab", "must be a text naming the character's template");
    asset.prefab = prefab->get<std::string>();
    CheckTemplateName(file, "prefab", asset.prefab, models);

    const auto icon = json.find("icon");
    if (icon == json.end() || !icon->is_string() || icon->get<std::string>().empty())
        Scriptable::FailContent(file, "icon", "must be a non-empty text: the picture's resource path");
    asset.icon = icon->get<std::string>();
    CheckIcon(file, asset.icon, contentRoot, icons);

    const auto level = json.find("levelToUnlock");
    // The test is on the JSON type, not the value: 3 passes, while 3.0 is stored as a
    // floating-point number and is refused.
    if (level == json.end() || !level->is_number_integer())
        Scriptable::FailContent(file, "levelToUnlock", "must be a whole number");
    // The parser keeps every whole number from 0 up as unsigned: a signed one is negative.
    if (!level->is_number_unsigned() || level->get<std::uint64_t>() < 1 ||
        level->get<std::uint64_t>() > std::uint64_t(MAX_LEVEL_TO_UNLOCK))
        Scriptable::FailContent(
            file, "levelToUnlock",
            "must be from 1 to " + std::to_string(MAX_LEVEL_TO_UNLOCK) + ", not " + level->dump());
    // The range check above makes this narrowing exact, since the highest level allowed fits a
    // 32-bit int.
    asset.levelToUnlock = level->get<int>();
    return asset;
}

std::vector<CharacterAsset> ReadCatalogue(const fs::path& contentRoot, const fs::path& data,
                                          const fs::path& models, IconFiles icons) {
    const std::string folder = data.string();
    std::error_code error;
    if (!fs::is_directory(data, error))
        Scriptable::FailContent(folder, "folder", "does not exist");
    // Sorted paths: the same files always give the same message.
    std::vector<fs::path> files;
    // The walk enters subfolders. An error while opening or advancing ends the loop instead of
    // throwing, and is reported after it. The extension must match exactly, so "Cat.JSON" is
    // passed over.
    for (fs::recursive_directory_iterator it(data, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error) && it->path().extension() == ".json")
            files.push_back(it->path());
    if (error)
        Scriptable::FailContent(folder, "folder", "cannot be read: " + error.message());
    // Refusing an empty list here is also what lets the code below call read.front() without a
    // test.
    if (files.empty())
        Scriptable::FailContent(folder, "folder", "holds no character files (<Name>.json)");
    std::sort(files.begin(), files.end());

    // Keeps each asset with its path, so that the level checks after the sort can still name the
    // file at fault.
    struct Read {
        CharacterAsset asset;
        std::string file;
    };
    std::vector<Read> read;
    std::map<std::string, std::string> fileOfName;
    for (const fs::path& path : files) {
        Read character{ReadCharacter(path, contentRoot, models, icons), path.string()};
        // An emplace on a taken name leaves the first entry in place, so `named` then gives the
        // earlier file. Data/Cat.json and Data/Pets/Cat.json both yield "Cat", and the second one
        // is reported. This has to run before the move below empties the asset.
        const auto [named, added] = fileOfName.emplace(character.asset.name, character.file);
        if (!added)
            Scriptable::FailContent(character.file, "name \"" + character.asset.name + "\"",
                                    "another character file has the same name: " + named->second);
        read.push_back(std::move(character));
    }

    std::sort(read.begin(), read.end(), [](const Read& a, const Read& b) {
        // Names are unique by now, so no two entries compare equal and the order is fully
        // determined: Dog at 5, Cat at 1 and Bear at 5 become Cat, Bear, Dog.
        return a.asset.levelToUnlock != b.asset.levelToUnlock ? a.asset.levelToUnlock < b.asset.levelToUnlock
                                                              : a.asset.name < b.asset.name;
    });
    // A new player is at level 1 and starts with the one character of that level. A second one
    // would be the next to unlock at the level the player already has: a progress span of zero.
    if (read.front().asset.levelToUnlock != 1)
        Scriptable::FailContent(folder, "levelToUnlock",
                                "no character is available from the start: one needs levelToUnlock 1");
    // In the sorted list a second level 1 character can stand nowhere but at index 1, so one look
    // is enough; the size test covers a catalogue of one.
    if (read.size() > 1 && read[1].asset.levelToUnlock == 1)
        Scriptable::FailContent(
            read[1].file, "levelToUnlock",
            "\"" + read[0].asset.name + "\" (" + read[0].file +
                ") is at level 1 too: only one character can be available from the start, every other "
                "needs 2 or more");

    std::vector<CharacterAsset> catalogue;
    for (Read& character : read) catalogue.push_back(std::move(character.asset));
    return catalogue;
}

// Keeps the names in the file's order, because EnemyChoice picks from a front part of the list and
// depends on the weakest coming first.
std::vector<std::string> ReadOpponents(const fs::path& path, const fs::path& models) {
    const std::string file = path.string();
    const nlohmann::json json = Scriptable::ReadContentJson(file);
    if (!json.is_array())
        Scriptable::FailContent(file, "file", "must be a JSON list of opponent template names");
    if (json.empty())
        Scriptable::FailContent(file, "file", "the list holds no opponents");
    std::vector<std::string> opponents;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < json.size(); ++i) {
        std::string index = "[";  // appended, not `"[" + ...`: GCC 12 warns falsely on that at -O3
        index += std::to_string(i) + "]";
        if (!json[i].is_string())
            Scriptable::FailContent(file, index, "must be a text naming an opponent template");
        const std::string name = json[i].get<std::string>();
        // Messages show both position and name, counting from zero: the third element "Chef" is
        // reported as [2] "Chef".
        const std::string entry = index + " \"" + name + "\"";
        // The comparison is exact, so names that differ in case count as different opponents.
        if (!seen.insert(name).second)
            Scriptable::FailContent(file, entry, "the opponent is already in the list");
        CheckTemplateName(file, entry, name, models);
        opponents.push_back(name);
    }
    return opponents;
}

}  // namespace

CharacterContent LoadCharacterContent(const std::string& contentRoot, IconFiles icons) {
    const fs::path root(contentRoot);
    const fs::path characters = root / "Characters";
    const fs::path models = characters / "Models";
    CharacterContent content;
    // The catalogue is read first, so when both parts have mistakes the one in the character files
    // is reported.
    content.catalogue = ReadCatalogue(root, characters / "Data", models, icons);
    content.opponents = ReadOpponents(characters / "Opponents.json", models);
    return content;
}

}  // namespace tarvel::Characters
