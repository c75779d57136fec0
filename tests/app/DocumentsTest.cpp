// The man page and the shells' completions, as the build makes them, against the command line as
// the binary's own --help shows it: every command and option of every help is in the man page, and
// each shell offers exactly a command's commands and options, and the values an option takes.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "support/WordDuelProcess.h"

namespace {

namespace fs = std::filesystem;
using Words = std::set<std::string>;

/// A command as its --help shows it: its path ("" for word-duel itself, "save import"), the names
/// of its options and of its commands.
struct HelpedCommand {
    std::string path;
    Words options;
    Words commands;
};

/// What a shell command printed on standard output, and its status.
std::pair<int, std::string> Shell(const std::string& command) {
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {-1, {}};
    std::string out;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool Has(const char* program) {
    return Shell(std::string("command -v ") + program + " >/dev/null 2>&1").first == 0;
}

/// The words of `text`, one a line or split by spaces.
Words WordsOf(const std::string& text) {
    Words words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.insert(word);
    return words;
}

class DocumentsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new fs::path(testing_support::MakeTempDir("word-duel-documents"));
        commands = new std::vector<HelpedCommand>();
        Walk("");
    }
    static void TearDownTestSuite() {
        fs::remove_all(*folder);
        delete folder;
        delete commands;
    }

    /// The command at `path` and every command under it, from their helps.
    static void Walk(const std::string& path) {
        std::vector<std::string> arguments;
        std::istringstream words(path);
        for (std::string word; words >> word;) arguments.push_back(word);
        arguments.push_back("--help");
        const testing_support::Finished help = testing_support::WordDuelProcess(*folder).Run(arguments);
        ASSERT_EQ(help.exitCode, 0) << path;
        HelpedCommand command{path, {}, {}};
        std::istringstream lines(help.out);
        std::string section;
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line[0] != ' ') {
                section = line;
                continue;
            }
            if (line.size() < 3 || line[2] == ' ')
                continue;
            const std::string first = line.substr(2, line.find(' ', 2) - 2);
            if (section == "Subcommands:") {
                command.commands.insert(first);
            } else if (first[0] == '-') {
                std::istringstream names(first);
                for (std::string name; std::getline(names, name, ',');) command.options.insert(name);
            }
        }
        EXPECT_TRUE(command.options.count("--help")) << path << "\n" << help.out;
        commands->push_back(command);
        for (const std::string& name : command.commands) Walk(path.empty() ? name : path + " " + name);
    }

    static std::string Document(const std::string& name) {
        return testing_support::WordDuelProcess::Contents(fs::path(WORD_DUEL_BUILD_DIR) / "docs" / name);
    }

    static fs::path* folder;
    static std::vector<HelpedCommand>* commands;
};

fs::path* DocumentsTest::folder = nullptr;
std::vector<HelpedCommand>* DocumentsTest::commands = nullptr;

/// `text` as the man page writes it.
std::string Roff(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

TEST_F(DocumentsTest, TheManPageHasEveryCommandAndOptionOfTheHelp) {
    const std::string page = Document("word-duel.6");
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page.rfind(".TH WORD\\-DUEL 6 ", 0), 0U) << page.substr(0, 80);
    EXPECT_NE(page.find(std::string("\"word\\-duel ") + Roff(WORD_DUEL_VERSION) + "\""), std::string::npos);
    ASSERT_GT(commands->size(), 5U);
    for (const HelpedCommand& command : *commands) {
        // The root's options are in OPTIONS; a command's own in its subsection, beside the options
        // of every command, which OPTIONS holds once.
        const std::string start =
            command.path.empty() ? ".SH OPTIONS\n" : ".SS \"word\\-duel " + Roff(command.path) + "\"\n";
        const std::size_t at = page.find(start);
        ASSERT_NE(at, std::string::npos) << "no part for '" << command.path << "'";
        const std::size_t end = command.path.empty() ? page.find(".SH COMMANDS") : page.find("\n.S", at + 1);
        const std::string part = page.substr(at, end - at);
        const std::string options =
            page.substr(page.find(".SH OPTIONS"), page.find(".SH COMMANDS") - page.find(".SH OPTIONS"));
        for (const std::string& option : command.options) {
            const std::string written = "\\fB" + Roff(option) + "\\fR";
            EXPECT_TRUE(part.find(written) != std::string::npos || options.find(written) != std::string::npos)
                << option << " of '" << command.path << "'";
        }
        for (const std::string& name : command.commands)
            EXPECT_NE(page.find(".SS \"word\\-duel " +
                                Roff(command.path.empty() ? name : command.path + " " + name) + "\""),
                      std::string::npos)
                << name;
    }
    // man reads it without a warning.
    if (Has("man")) {
        const auto [status, warnings] =
            Shell("LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l " +
                  Quote((fs::path(WORD_DUEL_BUILD_DIR) / "docs/word-duel.6").string()) + " 2>&1 >/dev/null");
        EXPECT_EQ(status, 0);
        EXPECT_EQ(warnings, "");
    }
}

/// What each shell offers after `line` (the words so far; the last one is being typed).
class Completion {
public:
    virtual ~Completion() = default;
    virtual Words After(const std::string& line) const = 0;
};

class BashCompletion : public Completion {
public:
    Words After(const std::string& line) const override {
        const std::string script =
            "source " + Quote(std::string(WORD_DUEL_BUILD_DIR) + "/docs/word-duel.bash") +
            "; read -ra COMP_WORDS <<< " + Quote(line) + "; [[ " + Quote(line) +
            " == *' ' ]] && COMP_WORDS+=(''); "
            "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _word_duel; printf '%s\\n' \"${COMPREPLY[@]}\"";
        return WordsOf(
            Shell("cd " + Quote(fs::temp_directory_path().string()) + " && bash -c " + Quote(script)).second);
    }
};

class FishCompletion : public Completion {
public:
    Words After(const std::string& line) const override {
        const std::string script = "source " +
                                   Quote(std::string(WORD_DUEL_BUILD_DIR) + "/docs/word-duel.fish") +
                                   "; complete -C " + Quote(line) + " | cut -f1";
        return WordsOf(Shell("cd " + Quote(fs::temp_directory_path().string()) + " && fish --no-config -c " +
                             Quote(script))
                           .second);
    }
};

/// zsh's completion system stands in for by functions that print what they are given to offer.
class ZshCompletion : public Completion {
public:
    Words After(const std::string& line) const override {
        const std::string script =
            "_describe() { local -a list; list=(\"${(@P)4}\"); print -rl -- \"${list[@]%%:*}\"; }; "
            "compadd() { [[ $1 == -- ]] && shift; print -rl -- \"$@\"; }; "
            "_files() { print '(files)'; }; _directories() { print '(folders)'; }; "
            "line=" +
            Quote(line) +
            "; words=(${(z)line}); [[ $line == *' ' ]] && words+=(''); "
            "CURRENT=${#words}; PREFIX=${words[CURRENT]}; "
            "source " +
            Quote(std::string(WORD_DUEL_BUILD_DIR) + "/docs/_word-duel");
        Words words = WordsOf(Shell("zsh -f -c " + Quote(script)).second);
        // zsh filters by what is typed itself.
        const std::string typed = line.substr(line.rfind(' ') + 1);
        for (auto it = words.begin(); it != words.end();)
            it = it->rfind(typed, 0) == 0 || (*it)[0] == '(' ? std::next(it) : words.erase(it);
        return words;
    }
};

TEST_F(DocumentsTest, EachShellOffersACommandsCommandsAndOptionsAndTheValuesAnOptionTakes) {
    std::map<std::string, std::unique_ptr<Completion>> shells;
    shells["bash"] = std::make_unique<BashCompletion>();
    if (Has("fish"))
        shells["fish"] = std::make_unique<FishCompletion>();
    if (Has("zsh"))
        shells["zsh"] = std::make_unique<ZshCompletion>();
    if (shells.size() < 3)
        std::printf("fish or zsh is not installed: their completions are not tried\n");

    const std::string temp = fs::temp_directory_path().string();
    for (const auto& [shell, completion] : shells) {
        for (const HelpedCommand& command : *commands) {
            const std::string line = "word-duel " + (command.path.empty() ? "" : command.path + " ");
            if (!command.commands.empty()) {
                EXPECT_EQ(completion->After(line), command.commands) << shell << ": " << line;
            }
            Words options = completion->After(line + "-");
            // fish offers short options only when the dash is all that is typed; bash and zsh alike.
            EXPECT_EQ(options, command.options) << shell << ": " << line << "-";
        }
        const std::pair<std::string, Words> values[] = {
            {"word-duel --language ", {"en", "ru"}},
            {"word-duel save show --language r", {"ru"}},
            {"word-duel --seed 4 --language e", {"en"}},
        };
        for (const auto& [line, expected] : values)
            EXPECT_EQ(completion->After(line), expected) << shell << ": " << line;
        // After an option that takes a value, the value and not a command: a command after it.
        EXPECT_EQ(completion->After("word-duel --seed 4 s"), (Words{"save", "simulate", "stats"})) << shell;
        EXPECT_EQ(completion->After("word-duel --seed s"), Words{}) << shell;
    }

    // Folders for --data-dir, files for --pack.
    const fs::path place = testing_support::MakeTempDir("word-duel-completion");
    fs::create_directory(place / "data-folder");
    std::ofstream(place / "data-file.json") << "{}";
    const std::string stem = (place / "data-").string();
    const Words folderOnly = {(place / "data-folder").string()};
    const Words both = {(place / "data-folder").string(), (place / "data-file.json").string()};
    const BashCompletion bash;
    EXPECT_EQ(bash.After("word-duel save --data-dir " + stem), folderOnly);
    EXPECT_EQ(bash.After("word-duel --pack " + stem), both);
    if (shells.count("zsh")) {
        EXPECT_EQ(shells["zsh"]->After("word-duel --data-dir x"), Words{"(folders)"});
        EXPECT_EQ(shells["zsh"]->After("word-duel save import x"), Words{"(files)"});
    }
    if (shells.count("fish")) {
        const Words offered = shells["fish"]->After("word-duel --data-dir " + stem);
        EXPECT_EQ(offered, Words{(place / "data-folder").string() + "/"});
    }
    fs::remove_all(place);
}

}  // namespace
