// The word packs' tool, for `./dev content` and `./dev content-check`: makes each pack's JSON from
// its source list, and checks the packs, their sources and the opponent names against the rules.
// It reads the packs with the game's own loader, so a pack it passes is one the game takes.

#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include "game/scriptable/ContentFile.h"
#include "tools/content/PackSources.h"
#include "tools/content/Spelling.h"

namespace {

using namespace tarvel::ContentTools;
namespace fs = std::filesystem;

// An unreadable file gives nullopt and an empty one an empty string, so callers can tell the two
// apart. Binary mode keeps the bytes as they are, which Check needs when it compares a pack with
// the generator's text.
std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// rules.name is the file name here and in PackOf, so renaming a language means renaming its files.
fs::path SourceOf(const fs::path& content, const LanguageRules& rules) {
    return content / "LanguagePacks" / "Sources" / (rules.name + ".tsv");
}

fs::path PackOf(const fs::path& content, const LanguageRules& rules) {
    return content / "LanguagePacks" / (rules.name + ".json");
}

// One bad list does not stop the other languages: its error goes to stderr and the exit status
// becomes 1. A list that cannot be opened is no failure; that pack stays as it is.
int Generate(const fs::path& content) {
    int status = 0;
    for (const LanguageRules& rules : ShippedLanguages()) {
        const fs::path source = SourceOf(content, rules);
        const std::optional<std::string> bytes = ReadFile(source);
        if (!bytes) {
            std::cout << "content: no " << source.filename().string() << ", " << rules.name
                      << ".json left as it is\n";
            continue;
        }
        try {
            const std::vector<SourceEntry> entries = ParseSourceList(*bytes, source.string());
            // The JSON is complete before the pack is opened for writing, so a list that throws
            // leaves the old pack untouched.
            const std::string json = PackJson(entries, ServingOrder(entries, rules), rules);
            std::ofstream(PackOf(content, rules), std::ios::binary) << json;
            std::cout << "content: " << rules.name << ".json made from " << entries.size() << " words\n";
        } catch (const tarvel::Scriptable::ContentError& error) {
            std::cerr << error.what() << "\n";
            status = 1;
        }
    }
    return status;
}

// Collects findings instead of stopping at the first, and returns 1 when there is at least one.
// For each language the source list, the pack and the names are tried on their own, so a failure
// in one does not hide those of the others.
int Check(const fs::path& content, const fs::path& rulesFolder, const std::string& dictionary) {
    std::vector<Finding> found;
    std::string reports;
    const auto add = [&found](std::vector<Finding> more) {
        found.insert(found.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    };
    // A missing rules file is a finding, and its empty text then parses to no rules, so the
    // remaining checks still run.
    const auto readRules = [&](const char* name) {
        const std::optional<std::string> bytes = ReadFile(rulesFolder / name);
        if (!bytes)
            found.push_back({(rulesFolder / name).string(), "cannot be read"});
        return bytes.value_or("");
    };
    const std::vector<EndingRule> endings = ParseEndings(readRules("Endings.txt"));
    const auto allowed = ParsePairs(readRules("AllowedPairs.txt"));
    const std::string denyList = readRules("NameDenyList.txt");
    // Left empty when the dictionary does not load: that is one finding, and the spelling check is
    // passed over below.
    std::optional<Speller> speller;
    try {
        speller.emplace(dictionary);
    } catch (const std::exception& error) {
        found.push_back({dictionary, error.what()});
    }

    for (const LanguageRules& rules : ShippedLanguages()) {
        const fs::path source = SourceOf(content, rules);
        const std::string sourceName = "Sources/" + source.filename().string();
        const std::string packName = rules.name + ".json";
        // Stays empty when the list is missing or cannot be parsed; the comparison with the
        // generator is then left out, as it would only repeat the failure.
        std::vector<SourceEntry> entries;
        if (const std::optional<std::string> bytes = ReadFile(source); !bytes) {
            found.push_back({sourceName, "is missing: every pack is made from its source list"});
        } else {
            try {
                entries = ParseSourceList(*bytes, sourceName);
                add(CheckSources(entries, rules, sourceName));
            } catch (const tarvel::Scriptable::ContentError& error) {
                // The error text already names its place, so where stays empty and the printing
                // leaves out the colon.
                found.push_back({"", error.what()});
            }
        }
        try {
            const fs::path packPath = PackOf(content, rules);
            const tarvel::Scriptable::LanguagePack pack =
                tarvel::Scriptable::LoadLanguagePack(packPath.string());
            if (pack.Language != rules.language)
                found.push_back({packName, "Language: must be \"" + rules.name + "\""});
            // The pack must equal, byte for byte, what the list makes now, so an edit by hand or a
            // list changed without a new run shows up. This needs ServingOrder to give the same
            // order on every run.
            if (!entries.empty() &&
                ReadFile(packPath).value_or("") != PackJson(entries, ServingOrder(entries, rules), rules))
                found.push_back(
                    {packName, "is not what the generator makes of " + sourceName + ": run ./dev content"});
            add(CheckOrder(pack, rules, packName));
            add(CheckNearDuplicates(pack.Words, endings, allowed, packName));
            if (rules.language == Languages::English && speller)
                add(CheckSpelling(pack, *speller, packName));
            reports += PackReport(pack, packName);
        } catch (const tarvel::Scriptable::ContentError& error) {
            found.push_back({"", error.what()});
        }
        try {
            const tarvel::Scriptable::LanguagePack names = tarvel::Scriptable::LoadLanguagePack(
                (content / "LanguagePacks" / rules.namesFile).string(), tarvel::Scriptable::PackRules::Names);
            if (names.Language != rules.language)
                found.push_back({rules.namesFile, "Language: must be \"" + rules.name + "\""});
            add(CheckNames(names, denyList, rules.namesFile));
            reports += rules.namesFile + ": " + std::to_string(names.Words.size()) + " names\n";
        } catch (const tarvel::Scriptable::ContentError& error) {
            found.push_back({"", error.what()});
        }
    }

    std::cout << reports;
    for (const Finding& finding : found)
        std::cout << finding.where << (finding.where.empty() ? "" : ": ") << finding.rule << "\n";
    if (!found.empty()) {
        std::cout << "content-check: " << found.size() << " breaches\n";
        return 1;
    }
    std::cout << "content-check: ok\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Makes the word packs from their source lists and checks them"};
    // Exactly one subcommand must be given, so when generate was not parsed, check was.
    app.require_subcommand(1);
    // The defaults must be set before the options are added, because capture_default_str takes the
    // value of that moment for the help text.
    std::string content = WORD_DUEL_SOURCE_CONTENT_DIR;
    std::string rules = WORD_DUEL_CONTENT_RULES_DIR;
    std::string dictionary = Speller::US_DICTIONARY;
    app.add_option("--content", content, "the content folder")->capture_default_str();
    CLI::App* generate = app.add_subcommand("generate", "write each pack's JSON from its source list");
    CLI::App* check =
        app.add_subcommand("check", "check the sources, the packs and the names; print a report");
    check->add_option("--rules", rules, "the folder of Endings.txt, AllowedPairs.txt, NameDenyList.txt")
        ->capture_default_str();
    check->add_option("--dictionary", dictionary, "hunspell dictionary, without .aff/.dic")
        ->capture_default_str();
    // On bad arguments or --help the macro returns from main with the parser's exit code.
    CLI11_PARSE(app, argc, argv);
    if (generate->parsed())
        return Generate(content);
    return Check(content, rules, dictionary);
}
