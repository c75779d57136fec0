/*
 * Builds the game's sound bank from the JSON list under the content root. Effects are read first,
 * then music, each entry through an EntryReader that has already proved its fields present, and
 * one set of names spans both lists. At the end that set is compared with the names the game
 * plays, so a bank is returned only if each is given exactly once. Pitch steps and music ducking
 * are chosen here by name, not read from the file.
 */
#include "game/scriptable/SoundContent.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Excerpt.h"
#include "game/scriptable/ContentFile.h"

namespace tarvel::Scriptable {
namespace {

namespace fs = std::filesystem;

/// One object of a list of the file, read with the content field readers; every field is required.
class EntryReader {
public:
    // Item picks the entry and is told which keys it may have; the loop then demands that each of
    // them is present, so the getters can count on the fields being there.
    EntryReader(const ContentObject& file, const char* list, std::size_t index,
                std::initializer_list<std::string_view> fields)
        : _object(file.Item(list, index, fields)) {
        for (const std::string_view field : fields)
            if (!_object.Has(std::string(field)))
                _object.FailHere("needs '" + std::string(field) + "'");
    }

    std::string Text(const char* field) const { return _object.Text(field); }
    float Number(const char* field, float min, float max) const {
        return static_cast<float>(_object.Number(field, min, max));
    }
    int WholeNumber(const char* field, int min, int max) const {
        return static_cast<int>(_object.Whole(field, min, max));
    }
    std::string Field(const char* field) const { return _object.Entry(field); }
    [[noreturn]] void Fail(const std::string& entry, const std::string& rule) const {
        FailContent(_object.File(), entry, rule);
    }

private:
    ContentObject _object;
};

/// The whole path of a sound file named `relative` below `audio`, checked: inside the folder, a
/// regular file that can be read and begins as an Ogg stream does.
std::string SoundFile(const EntryReader& entry, const std::string& relative, const fs::path& audio) {
    const fs::path path(relative);
    // Joining an absolute path to `audio` would discard `audio`, and a ".." part could climb out
    // of it. Whole parts are compared, so "a/../b.ogg" is refused although it stays inside, while
    // a file called "..b.ogg" passes.
    if (path.is_absolute() ||
        std::any_of(path.begin(), path.end(), [](const fs::path& part) { return part == ".."; }))
        entry.Fail(entry.Field("file"),
                   "must be a path inside the Audio folder, such as \"Effects/Hit.ogg\"");
    std::string whole = (audio / path).string();
    std::error_code error;
    // The error_code overload returns false instead of throwing when the file cannot be examined,
    // so that case too ends as a content error.
    if (!fs::is_regular_file(whole, error))
        entry.Fail(entry.Field("file"), "names no file: " + whole + " does not exist");
    std::ifstream in(whole, std::ios::binary);
    char magic[4] = {};
    // The read fails for a file that did not open as well as for one shorter than 4 bytes. `magic`
    // has no closing zero, so the comparison below passes its length.
    if (!in.read(magic, sizeof magic))
        entry.Fail(entry.Field("file"), whole + " cannot be read");
    if (std::string_view(magic, sizeof magic) != "OggS")
        entry.Fail(entry.Field("file"), whole + " is not an Ogg Vorbis file");
    return whole;
}

template <std::size_t N>
bool Among(const std::array<std::string_view, N>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

engine::audio::SoundBank LoadSoundBank(const std::string& contentRoot) {
    const fs::path audio = fs::path(contentRoot) / "Audio";
    const std::string file = (audio / "Sounds.json").string();
    const nlohmann::json json = ReadContentJson(file);
    if (!json.is_object())
        FailContent(file, "file", "must be a JSON object with \"Sounds\" and \"Music\"");
    const ContentObject top(json, file, "", {"Sounds", "Music"});

    engine::audio::SoundBank bank;
    std::set<std::string> names;
    const nlohmann::json& sounds = top.List("Sounds");
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        const EntryReader entry(top, "Sounds", i,
                                {"name", "file", "group", "volume", "pitchVariation", "maxInstances"});
        engine::audio::SoundDefinition sound;
        sound.name = entry.Text("name");
        if (!Among(Sound::EFFECTS, sound.name))
            entry.Fail(entry.Field("name"),
                       "'" + engine::Excerpt(sound.name) + "' is not a sound the game plays");
        if (!names.insert(sound.name).second)
            entry.Fail(entry.Field("name"), "'" + sound.name + "' is given twice");
        sound.file = SoundFile(entry, entry.Text("file"), audio);
        const std::string group = entry.Text("group");
        const auto named = engine::audio::GroupNamed(group);
        // An unknown group gives no value, which must be tested before it is dereferenced. The
        // music group is refused here because pieces of music have a list of their own.
        if (!named || *named == engine::audio::Group::Music)
            entry.Fail(entry.Field("group"), "must be \"effects\" or \"interface\"");
        sound.group = *named;
        sound.volume = entry.Number("volume", 0, 1);
        sound.pitchVariation = entry.Number("pitchVariation", 0, MAX_PITCH_VARIATION);
        sound.maxInstances = entry.WholeNumber("maxInstances", 1, MAX_SOUND_INSTANCES);
        // Each step is 2 semitones, a whole tone, so seven pitches at 0, 2, 4 and on to 12
        // semitones span an octave.
        if (sound.name == Sound::Hit) {
            sound.pitchSteps = Sound::HIT_PITCH_STEPS;
            sound.pitchStepSemitones = Sound::HIT_STEP_SEMITONES;
        }
        sound.ducksMusic = sound.name == Sound::WinSting || sound.name == Sound::LoseSting ||
                           sound.name == Sound::UnlockFanfare;
        bank.sounds.push_back(std::move(sound));
    }
    const nlohmann::json& music = top.List("Music");
    for (std::size_t i = 0; i < music.size(); ++i) {
        const EntryReader entry(top, "Music", i, {"name", "file", "volume"});
        engine::audio::MusicDefinition piece;
        piece.name = entry.Text("name");
        if (!Among(Sound::MUSIC, piece.name))
            entry.Fail(entry.Field("name"),
                       "'" + engine::Excerpt(piece.name) + "' is not music the game plays");
        if (!names.insert(piece.name).second)
            entry.Fail(entry.Field("name"), "'" + piece.name + "' is given twice");
        piece.file = SoundFile(entry, entry.Text("file"), audio);
        piece.volume = entry.Number("volume", 0, 1);
        bank.music.push_back(std::move(piece));
    }
    // Unknown and repeated names were refused above, so only absences are left to find. If the
    // file omits TypeTick, its other entries are all read and checked before the error comes here;
    // when several are absent, the first in EFFECTS order is named.
    for (const std::string_view name : Sound::EFFECTS)
        if (!names.count(std::string(name)))
            FailContent(file, "Sounds", "needs the sound '" + std::string(name) + "' (the game plays it)");
    for (const std::string_view name : Sound::MUSIC)
        if (!names.count(std::string(name)))
            FailContent(file, "Music", "needs the music '" + std::string(name) + "' (the game plays it)");
    return bank;
}

}  // namespace tarvel::Scriptable
