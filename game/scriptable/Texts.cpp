/*
 * Loads the interface's texts from two language files, checks them against a fixed list of keys
 * and hands them out by key in the language in force. TextBook::Load does the reading and checking
 * up front, so a later lookup is a plain map search. The Texts functions share one process-wide
 * state: the book, the language and the change event. Use has to supply a book before Get or
 * Format is called, and again after a process reset, which empties that state.
 */
#include "game/scriptable/Texts.h"

#include <algorithm>
#include <set>

#include "engine/core/ContentFields.h"
#include "engine/core/Excerpt.h"
#include "engine/core/Fatal.h"
#include "engine/core/ProcessState.h"
#include "engine/platform/Text.h"
#include "game/scriptable/ContentFile.h"
#include "game/scriptable/LanguagePack.h"

namespace tarvel::Scriptable {
namespace {

/// The keys of the texts the game sets, by screen. Categories follow from the packs' list.
constexpr const char* FIXED_KEYS[] = {
    // The menu
    "menu.title", "menu.play", "menu.characters", "menu.settings", "menu.howToPlay", "menu.stats",
    // The names panel
    "panel.level", "panel.searching",
    // The battle
    "battle.menu", "battle.yourTurn", "battle.enemyTurn", "battle.correct", "battle.wrong", "battle.win",
    "battle.lose", "battle.thinking",
    // The character selector
    "selector.title", "selector.back", "selector.select", "selector.reachLevel", "selector.level",
    // The result popup
    "result.win", "result.lose", "result.nextBattle", "result.menu", "result.newSkin", "result.percent",
    "result.levelToNext", "result.levelToNextOne", "result.streak",
    // The unlock popup
    "unlock.whatsNew", "unlock.unlocked", "unlock.claim", "unlock.skip",
    // The save notice
    "save.notSaved", "save.diskFull", "save.notAllowed", "save.readOnly", "save.folderInPlace",
    "save.folderGone", "save.tooLarge", "save.writeFailed", "save.cannotWrite",
    // The settings screen
    "settings.title", "settings.masterVolume", "settings.musicVolume", "settings.effectsVolume",
    "settings.mute", "settings.haptics", "settings.wordLanguage", "settings.interfaceLanguage",
    "settings.reducedMotion", "settings.fullscreen", "settings.resultExtras", "settings.showCategory",
    "settings.howToPlay", "settings.reset", "settings.resetQuestion", "settings.resetConfirm",
    "settings.resetCancel",
    // How to play
    "howToPlay.turnsTitle", "howToPlay.turnsBody", "howToPlay.heartsTitle", "howToPlay.heartsBody",
    "howToPlay.hintsTitle", "howToPlay.hintsBody", "howToPlay.next", "howToPlay.skip", "howToPlay.done",
    // The pause card and the questions asked on the confirmation card
    "pause.title", "pause.resume", "pause.settings", "pause.leave", "confirm.leaveQuestion", "confirm.leave",
    "confirm.keepPlaying", "confirm.quitQuestion", "confirm.quit", "confirm.stay",
    // The stats card
    "stats.title", "stats.battles", "stats.wins", "stats.winRate", "stats.streak", "stats.percent",
    "stats.wordsFound", "stats.missesChart", "stats.English", "stats.Russian", "stats.close",
    // The debug panel
    "debug.title", "debug.resetSave", "debug.timeScale"};

// The order ties three places together: index 0 is English and 1 is Russian here, in Load's arrays
// and in the _texts pair that TextBook::Get picks from.
constexpr const char* FILES[] = {"English.json", "Russian.json"};

/// The names in braces of a text ("Level {level}": level), in order of first use.
std::set<std::string> Fields(const std::string& text) {
    // A set drops repeats and sorts, so "{b} {a} {b}" gives a and b; comparing two languages
    // therefore ignores word order and how often a field is used.
    std::set<std::string> fields;
    for (std::size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
        const std::size_t close = text.find('}', open);
        if (close == std::string::npos)
            break;
        // For "Level {level}" open is 6 and close is 12, so 5 characters from position 7 are
        // taken: "level".
        fields.insert(text.substr(open + 1, close - open - 1));
    }
    return fields;
}

// Writes the names for an error message: a and b become "{a}, {b}".
std::string Listed(const std::set<std::string>& fields) {
    std::string list;
    for (const std::string& field : fields) list += (list.empty() ? "{" : ", {") + field + "}";
    return list.empty() ? "none" : list;
}

struct State {
    std::shared_ptr<const TextBook> book;
    InterfaceLanguage language = InterfaceLanguage::English;
    engine::Event<> changed;
};

State& TheState() {
    static State state;
    // A static's initializer runs once, so the reset handler is registered on the first call
    // alone. The handler clears the members in place, so a State reference returned earlier stays
    // valid.
    static const bool resets = (engine::OnProcessReset([] {
                                    state.book.reset();
                                    state.language = InterfaceLanguage::English;
                                    state.changed.Clear();
                                }),
                                true);
    (void)resets;
    return state;
}

}  // namespace

std::string_view InterfaceLanguageName(InterfaceLanguage language) {
    return language == InterfaceLanguage::Russian ? "Russian" : "English";
}

const std::vector<std::string>& TextKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> all(std::begin(FIXED_KEYS), std::end(FIXED_KEYS));
        for (std::u16string_view category : LanguagePack::CATEGORY_KEYS)
            all.push_back("category." + engine::text::ToUtf8(category));
        return all;
    }();
    return keys;
}

TextBook TextBook::Load(const std::string& contentRoot) {
    TextBook book;
    nlohmann::json files[2];
    std::string paths[2];
    // Both files are read before any key is checked, so a Russian file that is not an object is
    // reported ahead of a wrong key in the English one.
    for (int i = 0; i < 2; ++i) {
        paths[i] = contentRoot + "/Texts/" + FILES[i];
        files[i] = ReadContentJson(paths[i]);
        if (!files[i].is_object())
            FailContent(paths[i], "file", "must be a JSON object of texts by key");
    }
    const std::vector<std::string>& keys = TextKeys();
    const std::set<std::string> known(keys.begin(), keys.end());
    for (int i = 0; i < 2; ++i) {
        // Unknown keys are looked for before missing ones, so a misspelt key is reported under the
        // name it has in the file, not as the absence of the right one.
        for (const auto& [key, value] : files[i].items())
            if (!known.count(key))
                FailContent(paths[i], engine::Excerpt(key),
                            engine::NearestName(key, keys).empty() ? std::string("is not a text of the game")
                                                                   : engine::UnknownEntryRule(key, keys));
        for (const std::string& key : keys) {
            // at() throws the JSON library's own exception for an absent key, so this test comes
            // first to let the failure name the file and the key.
            if (!files[i].contains(key))
                FailContent(paths[i], key,
                            "is missing: every text needs an entry in each of " + std::string(FILES[0]) +
                                " and " + FILES[1]);
            const nlohmann::json& value = files[i].at(key);
            // The type is tested first because get<std::string>() throws on a value that is not a
            // string.
            if (!value.is_string() || value.get<std::string>().empty())
                FailContent(paths[i], key, "must be a text that is not empty");
            book._texts[i][key] = engine::text::ToUtf16(value.get<std::string>());
        }
    }
    // By now each key is known to hold a string in both files, so at() and get() find what they
    // need. English is the reference: a difference is reported against the Russian file.
    for (const std::string& key : keys) {
        const std::set<std::string> english = Fields(files[0].at(key).get<std::string>());
        const std::set<std::string> other = Fields(files[1].at(key).get<std::string>());
        if (english != other)
            FailContent(paths[1], key,
                        "must have the fields of " + std::string(FILES[0]) + " (" + Listed(english) +
                            "), not " + Listed(other));
    }
    return book;
}

const std::u16string& TextBook::Get(InterfaceLanguage language, std::string_view key) const {
    const auto& texts = _texts[language == InterfaceLanguage::Russian ? 1 : 0];
    // The map's less<> comparison lets find take the string_view as it is, without building a
    // std::string for each lookup.
    const auto found = texts.find(key);
    if (found == texts.end())
        engine::Fatal("Texts: '" + std::string(key) + "' is not a text of the game");
    return found->second;
}

// Swaps the book without raising the change event, so subscribers are not told to read their texts
// again.
void Texts::Use(std::shared_ptr<const TextBook> book) {
    TheState().book = std::move(book);
}

void Texts::SetLanguage(InterfaceLanguage language) {
    State& state = TheState();
    if (state.language == language)
        return;
    // Stored before the event is raised, since a subscriber that calls Get must already receive
    // the new language.
    state.language = language;
    state.changed.Invoke();
}

InterfaceLanguage Texts::Language() {
    return TheState().language;
}

// Returns a copy, which outlasts a later Use or reset that lets go of the book.
std::u16string Texts::Get(std::string_view key) {
    const State& state = TheState();
    if (!state.book)
        engine::Fatal("Texts: no texts are in use to show '" + std::string(key) + "'");
    return state.book->Get(state.language, key);
}

std::u16string Texts::Format(std::string_view key,
                             const std::vector<std::pair<std::string, std::u16string>>& fields) {
    const std::u16string text = Get(key);
    std::u16string filled;
    filled.reserve(text.size());
    // Left to right: a field's value is never read again for fields.
    for (std::size_t at = 0; at < text.size();) {
        // With "Level {level}" and level given as "3", open is 6 and close 12: "Level " is copied,
        // "3" is added, and at becomes 13, the text's length, which ends the loop.
        const std::size_t open = text.find(u'{', at);
        // Takes npos over from open, so the one test below covers both a text with no further
        // field and a brace left open; either way the rest is copied unchanged.
        const std::size_t close = open == std::u16string::npos ? open : text.find(u'}', open);
        if (close == std::u16string::npos) {
            filled.append(text, at, std::u16string::npos);
            break;
        }
        filled.append(text, at, open - at);
        const std::string name =
            engine::text::ToUtf8(std::u16string_view(text).substr(open + 1, close - open - 1));
        const auto field =
            std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == name; });
        if (field != fields.end())
            filled += field->second;
        else
            filled.append(text, open, close - open + 1);  // a field not given stays as written
        at = close + 1;
    }
    return filled;
}

engine::Event<>& Texts::OnLanguageChanged() {
    return TheState().changed;
}

}  // namespace tarvel::Scriptable
