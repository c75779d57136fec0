// `word-duel` as a Linux user meets it on the command line: arguments it refuses in one line, its
// version and helps, the trace's failures, the simulation's copy of the record and its failed saves,
// and the game as `cmake --install` lays it out.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/Text.h"
#include "game/scene/GameScene.h"
#include "game/scriptable/LanguagePack.h"
#include "support/TempDir.h"
#include "support/WordDuelProcess.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Finished;
using Arguments = std::vector<std::string>;

// Each test gets a new temporary root with an empty data folder inside it, and both go when the
// test ends. The game runs as a separate process, so it is judged by its exit status, its two
// output streams and the files it leaves. Scripts and captured output go in root rather than in
// data, since some tests count the entries of data.
class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = testing_support::MakeTempDir("word-duel-command-line");
        data = root / "data";
        fs::create_directory(data);
    }
    // Symbolic links are removed themselves and not followed, so a link left under root takes
    // nothing else along.
    void TearDown() override { fs::remove_all(root); }

    /// The shipped word pack of a language ("English", "Russian").
    static tarvel::Scriptable::LanguagePack ShippedPack(const std::string& language) {
        return tarvel::Scriptable::LoadLanguagePack(tarvel::SceneSetup::ContentRoot() + "/LanguagePacks/" +
                                                    language + ".json");
    }

    Finished Run(const Arguments& arguments, const std::vector<std::string>& env = {}) const {
        // The empty second argument is the text for standard input. A test that has to feed the
        // program builds its own WordDuelProcess instead of calling this.
        return testing_support::WordDuelProcess(root).Run(arguments, {}, env);
    }
    /// A save file's bytes, or "" without one.
    static std::string Bytes(const fs::path& path) {
        return testing_support::WordDuelProcess::Contents(path);
    }

    fs::path root;
    fs::path data;
};

/// A wrong argument: status 2 and one line that says what and points at the help, no usage.
void ExpectRefused(const Finished& run, const std::string& what, const std::string& context) {
    // Status 2 stands for a refused start. The tests below expect 1 where the arguments are
    // accepted but the run then fails.
    EXPECT_EQ(run.exitCode, 2) << context << ": " << run.err;
    EXPECT_EQ(run.ErrorLines(), 1) << context << ": " << run.err;
    EXPECT_NE(run.err.find(what), std::string::npos) << context << ": " << run.err;
    EXPECT_NE(run.err.find("see word-duel --help"), std::string::npos) << context << ": " << run.err;
    EXPECT_EQ(run.err.find("Usage"), std::string::npos) << context << ": " << run.err;
    // The message belongs on standard error alone, so that whatever reads the output gets no error
    // text in place of data.
    EXPECT_TRUE(run.out.empty()) << context << ": " << run.out;
}

TEST_F(CommandLineTest, ASeedIsADecimalUnsignedSixtyFourBitNumberOnly) {
    // 18446744073709551616 is 2^64, one more than fits. Many of the others are forms that strtoull
    // would take or cut short: a sign, a leading space, or digits followed by something else. The
    // last is the Arabic-Indic digit three, a digit in Unicode but not in ASCII.
    for (const char* seed : {"-1", "18446744073709551616", "", "0x10", "1e3", " 7", "7 ", "+7", "٣"}) {
        // "save path" serves here because it takes the global options, yet plays no battle and
        // writes nothing.
        const Finished run = Run({"save", "path", "--seed", seed, "--data-dir", data.string()});
        ExpectRefused(run, "--seed", std::string("--seed '") + seed + "'");
    }
    // The largest of these is 2^64 - 1, the upper end of the range, which must still be accepted.
    for (const char* seed : {"0", "007", "18446744073709551615"}) {
        const Finished run = Run({"save", "path", "--seed", seed, "--data-dir", data.string()});
        EXPECT_EQ(run.exitCode, 0) << seed << ": " << run.err;
    }
    // "007" is seven, not octal: the same battles as with 7.
    const auto words = [&](const char* seed) {
        // Without --save the first run leaves no record behind, so both runs start from the same
        // state. The whole summary is compared, so it must hold nothing that changes from run to
        // run.
        const Finished run = Run({"simulate", "--battles", "2", "--seed", seed, "--data-dir", data.string()});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return run.out;
    };
    EXPECT_EQ(words("007"), words("7"));
}

TEST_F(CommandLineTest, ACountIsAWholeNumberFromOneAndSaysSo) {
    // The option stands last in each command, so the loop can append the count as its value, and
    // command.back() names it in the expected message.
    const Arguments counted[] = {{"simulate", "--battles"}, {"debug", "add-exp", "--times"}};
    for (const Arguments& command : counted) {
        // The two large counts guard against a number being cut to 32 bits. 2147483648 would turn
        // negative, but 99999999999 would become 1215752191, which passes a check for the range
        // from 1 to 2147483647 if that check comes after the cut.
        for (const char* count : {"0", "-3", "x", "1.5", "", "99999999999", "2147483648"}) {
            Arguments arguments = command;
            arguments.insert(arguments.end(), {count, "--data-dir", data.string()});
            const Finished run = Run(arguments);
            const std::string context = command.back() + " '" + count + "'";
            ExpectRefused(run,
                          command.back() + ": '" + count + "' is not a whole number from 1 to 2147483647",
                          context);
            // The required sentence takes at most 67 bytes and the pointer to the help 20, so the
            // limit leaves 33 for a prefix and punctuation, and no room for a usage text.
            EXPECT_LT(run.err.size(), 120u) << context << ": " << run.err;
        }
    }
}

TEST_F(CommandLineTest, TheDataDirectoryMustBeAFolderOrNothingYet) {
    const fs::path file = root / "a file";
    // The stream is a temporary, destroyed at the end of the statement, so the text is flushed and
    // the file closed before the game starts. The scripts and settings of the later tests are
    // written the same way.
    std::ofstream(file) << "not a folder";
    ExpectRefused(Run({"save", "show", "--data-dir", ""}), "--data-dir", "an empty path");
    ExpectRefused(Run({"save", "show", "--data-dir", file.string()}), "is a file, not a folder", "a file");
    // The bad path comes from the environment here, so the message has to name the variable: the
    // user typed no --data-dir to look for.
    ExpectRefused(Run({"save", "show"}, {"WORD_DUEL_DATA_DIR=" + file.string()}), "WORD_DUEL_DATA_DIR",
                  "a file from the environment");
    // A refusal must also leave the file alone, neither emptied nor replaced by a folder.
    EXPECT_EQ(Bytes(file), "not a folder");

    // A folder that does not exist yet is made at the first save.
    const Finished made = Run({"debug", "add-exp", "--data-dir", (root / "new" / "folder").string()});
    // Both levels of the path are missing, so the save has to make the parent folder too. The
    // command is add-exp because it writes a record, where a command that only prints would make
    // nothing.
    EXPECT_EQ(made.exitCode, 0) << made.err;
    EXPECT_TRUE(fs::is_regular_file(root / "new" / "folder" / "PlayerSave.save"));
}

TEST_F(CommandLineTest, TheDefaultDataDirectoryFollowsTheXdgRules) {
    // An empty or relative XDG_DATA_HOME is to be ignored: it must not put the folder under / or
    // under the folder the game was started from.
    const fs::path home = root / "home";
    fs::create_directory(home);
    // Each value of XDG_DATA_HOME stands beside the folder it must lead to. The absolute path
    // counts although nothing exists there yet, and the other two fall back to .local/share under
    // HOME.
    const std::pair<std::string, fs::path> cases[] = {
        {"XDG_DATA_HOME=" + (root / "xdg").string(), root / "xdg"},
        {"XDG_DATA_HOME=", home / ".local/share"},
        {"XDG_DATA_HOME=relative/data", home / ".local/share"},
    };
    for (const auto& [xdg, base] : cases) {
        const Finished run = Run({"save", "path"}, {xdg, "HOME=" + home.string()});
        EXPECT_EQ(run.exitCode, 0) << xdg << ": " << run.err;
        EXPECT_EQ(run.out, (base / "tarvel/WordDuel/PlayerSave.save").string() + "\n") << xdg;
    }
}

TEST_F(CommandLineTest, SavePathOnlyPrints) {
    const fs::path named = root / "named" / "folder";
    const Finished fromOption = Run({"save", "path", "--data-dir", named.string()});
    EXPECT_EQ(fromOption.exitCode, 0) << fromOption.err;
    // The output must be the bare path and one newline, so that a shell script can take it with a
    // command substitution.
    EXPECT_EQ(fromOption.out, (named / "PlayerSave.save").string() + "\n");
    // Making the inner folder would need the outer one first, so the absence of "named" covers
    // both.
    EXPECT_FALSE(fs::exists(root / "named"));

    const fs::path home = root / "home";
    fs::create_directory(home);
    const Finished fromHome = Run({"save", "path"}, {"XDG_DATA_HOME", "HOME=" + home.string()});
    EXPECT_EQ(fromHome.exitCode, 0) << fromHome.err;
    EXPECT_EQ(fromHome.out, (home / ".local/share/tarvel/WordDuel/PlayerSave.save").string() + "\n");
    // Working out the default path must not leave even an empty .local behind in the user's home.
    EXPECT_TRUE(fs::is_empty(home));
}

TEST_F(CommandLineTest, WithoutAUsableHomeTheFolderIsTheAccountsHomeOrNone) {
    // The strings that entry points to, pw_dir among them, are stored in this buffer, so it has to
    // live as long as found is used.
    std::vector<char> buffer(1 << 16);
    passwd entry{};
    passwd* found = nullptr;
    // When the user has no entry, or the lookup fails, found stays null, and both cases count
    // below as an account without a home.
    getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
    std::error_code error;
    // The null check must come first, since pw_dir is read through found. With an error code
    // given, is_directory answers false for a folder it cannot look at instead of throwing.
    const bool accountHasHome = found && found->pw_dir[0] == '/' && fs::is_directory(found->pw_dir, error);
    std::ofstream(root / "file") << "not a folder";
    // No HOME, an empty one, a file, a missing folder and a relative path: none of them can be
    // used, so the answer must be the same for each.
    const std::string homes[] = {"HOME", "HOME=", "HOME=" + (root / "file").string(),
                                 "HOME=" + (root / "gone").string(), "HOME=relative"};
    for (const std::string& home : homes) {
        const Finished run = Run({"save", "path"}, {"XDG_DATA_HOME", home});
        // What is right depends on the account that runs the tests. An account with a home folder
        // must yield a path inside it, and one without, as service accounts often are, must yield
        // an error.
        if (accountHasHome) {
            EXPECT_EQ(run.exitCode, 0) << home << ": " << run.err;
            EXPECT_EQ(run.out, std::string(found->pw_dir) + "/.local/share/tarvel/WordDuel/PlayerSave.save\n")
                << home;
        } else {
            EXPECT_EQ(run.exitCode, 1) << home;
            EXPECT_EQ(run.ErrorLines(), 1) << home << ": " << run.err;
        }
    }
}

TEST_F(CommandLineTest, WithNoHomeAtAllTheGameStopsInOneLineAndWritesNothing) {
    // A user the password database does not know, with neither HOME nor XDG_DATA_HOME: only root
    // can run the binary as one.
    if (geteuid() != 0 || !fs::exists("/usr/bin/setpriv"))
        GTEST_SKIP() << "needs root and setpriv to run the game as a user with no home";
    // With an entry in the password database the game could find a home through it, as in the test
    // above, so the assertion below ends the test on a machine that knows this number.
    const std::string unknown = "4242424";
    std::vector<char> buffer(1 << 16);
    passwd entry{};
    passwd* found = nullptr;
    getpwuid_r(static_cast<uid_t>(std::stoul(unknown)), &entry, buffer.data(), buffer.size(), &found);
    ASSERT_EQ(found, nullptr) << "uid " << unknown << " has an entry here";
    // The first command only asks for the path, while the other two would write a record, so both
    // kinds of use are covered.
    const Arguments commands[] = {
        {"save", "path"}, {"debug", "add-exp"}, {"simulate", "--battles", "1", "--save"}};
    for (const Arguments& command : commands) {
        // setpriv changes the ids and then executes the game in its own place, so the exit status
        // and the output are the game's. With a new group id setpriv wants to be told what becomes
        // of the supplementary groups, and --clear-groups drops root's.
        Arguments arguments = {"--reuid=" + unknown, "--regid=" + unknown, "--clear-groups",
                               WORD_DUEL_BINARY};
        arguments.insert(arguments.end(), command.begin(), command.end());
        const Finished run = testing_support::WordDuelProcess(root, "/usr/bin/setpriv")
                                 .Run(arguments, {}, {"HOME", "XDG_DATA_HOME"});
        EXPECT_EQ(run.exitCode, 1) << command.front() << ": " << run.err;
        EXPECT_EQ(run.ErrorLines(), 1) << run.err;
        EXPECT_NE(run.err.find("--data-dir"), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
    // These are the places the record would land in if a missing folder, data home or home were
    // taken as an empty text and the rest of the path were joined to it.
    EXPECT_FALSE(fs::exists("/PlayerSave.save"));
    EXPECT_FALSE(fs::exists("/tarvel"));
    EXPECT_FALSE(fs::exists("/.local/share/tarvel"));

    // Named, the folder serves whoever the user is.
    const fs::path open = root / "open";
    fs::create_directory(open);
    // The folder belongs to root, but the game runs as another user and has to create "data"
    // inside it.
    fs::permissions(open, fs::perms::all);
    // Execute permission on a folder is the right to pass through it, without which the other user
    // could not reach "open". The add option keeps the permissions root already has, where the
    // default would replace them.
    fs::permissions(root, fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add);
    const Finished named =
        testing_support::WordDuelProcess(root, "/usr/bin/setpriv")
            .Run({"--reuid=" + unknown, "--regid=" + unknown, "--clear-groups", WORD_DUEL_BINARY, "debug",
                  "add-exp", "--data-dir", (open / "data").string()},
                 {}, {"HOME", "XDG_DATA_HOME"});
    EXPECT_EQ(named.exitCode, 0) << named.err;
    EXPECT_TRUE(fs::is_regular_file(open / "data" / "PlayerSave.save"));
}

TEST_F(CommandLineTest, WrongArgumentsAreOneLineThatPointsAtTheHelp) {
    // The second text is a part the line must contain, not the whole line. The cases range over an
    // unknown option, a missing or bad value, an unknown or missing subcommand, an option that
    // needs another, and a file that does not exist.
    const std::pair<Arguments, std::string> cases[] = {
        {{"--no-such-option"}, "--no-such-option"},
        {{"simulate"}, "--battles"},
        {{"simulate", "--battles", "0"}, "--battles"},
        {{"--language", "de"}, "--language"},
        {{"save", "polish"}, "polish"},
        {{"save"}, "save: needs one of its commands: path, show, export, import"},
        {{"debug"}, "debug: needs one of its commands: add-exp"},
        {{"--headless"}, "--headless needs --script"},
        {{"--pack", (root / "missing.json").string()}, "--pack"},
    };
    for (const auto& [arguments, what] : cases) {
        Arguments withData = arguments;
        // The folder is named in each case, so that arguments accepted by mistake would work on
        // the test's data and not on the record of whoever runs the tests.
        withData.insert(withData.end(), {"--data-dir", data.string()});
        ExpectRefused(Run(withData), what, arguments.empty() ? "" : arguments.front());
    }
}

TEST_F(CommandLineTest, VersionAndTheHelpOfEveryCommandWithTheGlobalOptions) {
    const Finished version = Run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string("word-duel ") + WORD_DUEL_VERSION + "\n");

    // The empty list stands for the program itself, which is why the loop has to supply a name for
    // it.
    const Arguments commands[] = {{},
                                  {"save"},
                                  {"save", "show"},
                                  {"save", "import"},
                                  {"save", "path"},
                                  {"debug", "add-exp"},
                                  {"debug", "clear-save"},
                                  {"simulate"}};
    for (Arguments arguments : commands) {
        const std::string name = arguments.empty() ? "word-duel" : arguments.back();
        arguments.push_back("--help");
        const Finished help = Run(arguments);
        EXPECT_EQ(help.exitCode, 0) << name;
        // These options apply to the subcommands as well, so the help of each has to list them: a
        // reader of "save show --help" alone would otherwise not learn that --data-dir works
        // there.
        for (const char* option : {"--data-dir", "--seed", "--trace", "--language", "--pack"})
            EXPECT_NE(help.out.find(option), std::string::npos) << name << " lists " << option << "\n"
                                                                << help.out;
    }
}

TEST_F(CommandLineTest, ATraceThatCannotBeWrittenSaysWhyAndFailsTheRun) {
    const fs::path script = root / "quit.txt";
    std::ofstream(script) << "quit\n";
    // The script does nothing but quit, so a run that ends badly here does so because of its
    // trace.
    const Arguments game = {"--headless", "--script", script.string(), "--data-dir", data.string()};

    Arguments full = game;
    // /dev/full can be opened, but each write to it fails for lack of space. This trace therefore
    // fails after the start, with status 1, while the one below, in a folder that does not exist,
    // cannot even be opened and is refused with 2.
    full.insert(full.end(), {"--trace", "/dev/full"});
    const Finished cut = Run(full);
    EXPECT_EQ(cut.exitCode, 1) << cut.err;
    EXPECT_EQ(cut.ErrorLines(), 1) << cut.err;
    EXPECT_NE(cut.err.find("/dev/full"), std::string::npos) << cut.err;
    EXPECT_NE(cut.err.find("No space left on device"), std::string::npos) << cut.err;

    Arguments nowhere = game;
    nowhere.insert(nowhere.end(), {"--trace", (root / "no folder" / "trace.jsonl").string()});
    const Finished unopened = Run(nowhere);
    EXPECT_EQ(unopened.exitCode, 2) << unopened.err;
    EXPECT_EQ(unopened.ErrorLines(), 1) << unopened.err;
    EXPECT_NE(unopened.err.find("No such file or directory"), std::string::npos) << unopened.err;

    // A trace that takes every line ends well.
    Arguments written = game;
    written.insert(written.end(), {"--trace", (root / "trace.jsonl").string()});
    EXPECT_EQ(Run(written).exitCode, 0);
    EXPECT_FALSE(Bytes(root / "trace.jsonl").empty());
}

TEST_F(CommandLineTest, ATraceAtAPipeIsWrittenOnlyWhileAProcessReadsIt) {
    const fs::path script = root / "quit.txt";
    std::ofstream(script) << "quit\n";
    // This text becomes part of a bash command, so the single quotes keep each path in one piece
    // even when it holds spaces.
    const std::string game = "'" + std::string(WORD_DUEL_BINARY) + "' --headless --script '" +
                             script.string() + "' --data-dir '" + data.string() + "' --trace ";
    // std::system starts sh, which need not know the >(...) form used below, so bash is called for
    // it. The escaped dollar signs pass sh untouched and are expanded by bash. There the game's
    // status is kept, the reader started by >(...) is waited for so that its file is complete, and
    // the kept status is returned.
    const auto run = [&](const std::string& trace) {
        // A start that waits on its trace would end only at the time limit (status 124).
        const std::string command = "timeout 30 bash -c \"" + game + trace + " 2> '" +
                                    (root / "stderr").string() +
                                    "'; status=\\$?; wait \\$!; exit \\$status\"";
        const int status = std::system(command.c_str());
        // std::system returns a wait status, which holds an exit code only when the shell ended
        // normally. Otherwise -1 is returned, which matches no status expected below.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };

    // A plain open of a FIFO for writing blocks until some process opens it for reading, so the
    // game has to find out that there is no reader before it can refuse.
    const fs::path fifo = root / "trace.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(run("'" + fifo.string() + "'"), 2) << "no process reads the FIFO: the start is refused";
    const std::string err = Bytes(root / "stderr");
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(fifo.string() + ": it is a FIFO that no process reads"), std::string::npos) << err;

    const fs::path read = root / "read.jsonl";
    // bash replaces >(...) with a path such as /dev/fd/63 that leads to the input of cat. The game
    // is thus given a pipe that does have a reader, and must accept it.
    EXPECT_EQ(run(">(cat > '" + read.string() + "')"), 0) << Bytes(root / "stderr");
    EXPECT_NE(Bytes(read).find("\"kind\""), std::string::npos) << "the reader got the trace's lines";
}

TEST_F(CommandLineTest, OutputsThatWouldLandOnThePlayersRecordAreRefusedBeforeAnythingIsOpened) {
    // The record has to exist first: the hard link below needs a file to share, and its bytes are
    // what each case is compared with.
    ASSERT_EQ(Run({"save", "import", R"({"exp":9})", "--data-dir", data.string()}).exitCode, 0);
    const fs::path save = data / "PlayerSave.save";
    const std::string record = Bytes(save);
    fs::create_symlink(save, root / "link");
    // stats.json does not exist yet, and opening this link for writing would create it in the data
    // folder. The link must be refused although there is no file at its end to compare with.
    fs::create_symlink(data / "stats.json", root / "dangling");
    fs::create_symlink(data, root / "folder-link");
    // The target is relative to the folder the link stands in, so this leads to root/link and from
    // there to the record, two steps in all.
    fs::create_symlink("link", root / "link-to-link");
    // A hard link is a second name of the same file with nothing to follow, so comparing resolved
    // paths would miss it. Only the identity of the file gives it away.
    fs::create_hard_link(save, root / "hard");
    const fs::path relative = fs::relative(save, fs::current_path());
    // Guarded are the record and the settings, with their temporary files, and the record's
    // damaged copies, however the path is spelled. The three allowed cases mark the limits:
    // another name in the data folder, a longer name that merely begins like the record's, and the
    // record's own name in a different folder.
    const struct {
        std::string path;
        bool refused;
    } cases[] = {
        {save.string(), true},
        {(data / ".." / "data" / "PlayerSave.save").string(), true},
        {relative.string(), true},
        {(root / "link").string(), true},
        {(root / "link-to-link").string(), true},
        {(root / "dangling").string(), true},
        {(root / "folder-link" / "PlayerSave.save").string(), true},
        {(root / "hard").string(), true},
        {(data / "PlayerSave.save.tmp-4242").string(), true},
        {(data / "PlayerSave.save.damaged-20260101T000000Z").string(), true},
        {(data / "settings.json").string(), true},
        {(data / "settings.json.tmp-7-2").string(), true},
        {(data / "trace.jsonl").string(), false},
        {(data / "PlayerSave.saved").string(), false},
        {(root / "PlayerSave.save").string(), false},
    };
    const fs::path script = root / "shot.txt";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // "save show" only reads the record, so a change found at the end of the loop would come
        // from the trace. In the allowed cases the command really runs and writes its trace to the
        // path.
        const Finished traced = Run({"save", "show", "--data-dir", data.string(), "--trace", c.path});
        EXPECT_EQ(traced.exitCode, c.refused ? 2 : 0) << traced.err;
        if (c.refused) {
            EXPECT_EQ(traced.ErrorLines(), 1) << traced.err;
            EXPECT_NE(traced.err.find("record file"), std::string::npos) << traced.err;
            EXPECT_TRUE(traced.out.empty()) << "nothing ran";
            // Headless, a shot would fail as it runs; refused, the script does not start.
            std::ofstream(script) << "wait 0\nshot " << c.path << "\n";
            const Finished shot =
                Run({"--headless", "--script", script.string(), "--data-dir", data.string()});
            EXPECT_EQ(shot.exitCode, 2) << shot.err;
            // The shot stands on the script's second line, behind a wait, so the place named in
            // the message also shows that the script is checked beyond its first step.
            EXPECT_NE(shot.err.find("shot.txt:2: shot "), std::string::npos) << shot.err;
        }
        EXPECT_EQ(Bytes(save), record);
    }
    // This can only be asked after the loop, since the case of the dangling link is one of many
    // and none of them may create the file.
    EXPECT_FALSE(fs::exists(data / "stats.json")) << "the dangling link made nothing";
    // The data folder named by the environment is guarded the same way.
    const Finished fromEnvironment =
        Run({"save", "show", "--trace", save.string()}, {"WORD_DUEL_DATA_DIR=" + data.string()});
    EXPECT_EQ(fromEnvironment.exitCode, 2) << fromEnvironment.err;
    EXPECT_EQ(Bytes(save), record);
}

TEST_F(CommandLineTest, OutputThatCannotBeWrittenSaysWhyAndFailsTheRun) {
    // The export is longer than stdio's buffer: its write fails before the last flush.
    nlohmann::json record = {{"exp", 9}, {"words", nlohmann::json::array()}};
    // With quotes and commas the 2000 words come to about 21,000 bytes of JSON, more than the
    // usual buffer of 4096 or 8192 bytes.
    for (int i = 0; i < 2000; ++i) record["words"].push_back("word" + std::to_string(i));
    // "import -" reads the record from standard input, which the fixture's Run leaves empty, so
    // the process is started directly with the text to feed it.
    ASSERT_EQ(testing_support::WordDuelProcess(root)
                  .Run({"save", "import", "-", "--data-dir", data.string()}, record.dump())
                  .exitCode,
              0);
    // A full disk takes nothing: an export kept as a backup must not end well with nothing in it.
    const Arguments cases[] = {
        {"save", "export"},
        {"save", "show"},
        {"save", "path"},
        {"simulate", "--battles", "1"},
        {"--version"},
        {"--help"},
        {"save", "import", "--help"},
    };
    for (Arguments arguments : cases) {
        // Built before the data folder is appended, so that a failure message names just the
        // command.
        const std::string context = arguments.front() + (arguments.size() > 1 ? " " + arguments[1] : "");
        arguments.insert(arguments.end(), {"--data-dir", data.string()});
        // The output has to go to /dev/full rather than be captured, so a shell does the
        // redirection, with each argument in single quotes to keep it whole.
        std::string command = "'" + std::string(WORD_DUEL_BINARY) + "'";
        for (const std::string& argument : arguments) command += " '" + argument + "'";
        command += " > /dev/full 2> '" + (root / "stderr").string() + "'";
        const int status = std::system(command.c_str());
        const std::string err = Bytes(root / "stderr");
        ASSERT_TRUE(WIFEXITED(status)) << context;
        // Short output stays in a buffer until it is flushed, so its failure shows only at the
        // very end. A status settled before that flush would be 0, with the output lost.
        EXPECT_EQ(WEXITSTATUS(status), 1) << context << ": " << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << context << ": " << err;
        EXPECT_NE(err.find("standard output"), std::string::npos) << context << ": " << err;
        EXPECT_NE(err.find("No space left on device"), std::string::npos) << context << ": " << err;
    }
    // With the trace on standard output, the trace's own line says it, once.
    const fs::path script = root / "quit.txt";
    std::ofstream(script) << "quit\n";
    const std::string traced = "'" + std::string(WORD_DUEL_BINARY) + "' --headless --script '" +
                               script.string() + "' --trace - --data-dir '" + data.string() +
                               "' > /dev/full 2> '" + (root / "stderr").string() + "'";
    const int status = std::system(traced.c_str());
    const std::string err = Bytes(root / "stderr");
    EXPECT_EQ(WEXITSTATUS(status), 1) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("No space left on device"), std::string::npos) << err;
}

TEST_F(CommandLineTest, SimulateLeavesThePlayersRecordAloneUnlessAskedToSave) {
    const fs::path save = data / "PlayerSave.save";
    // The record begins with the pack's first word as already played. A simulation that did not
    // read the record would serve that word first, which is how the test can tell the difference.
    const std::string first = engine::text::ToUtf8(ShippedPack("English").Words.at(0));
    ASSERT_EQ(
        Run({"save", "import", R"({"exp":9,"words":[")" + first + R"("]})", "--data-dir", data.string()})
            .exitCode,
        0);
    const std::string before = Bytes(save);

    const Finished copy = Run({"simulate", "--battles", "3", "--seed", "5", "--data-dir", data.string()});
    ASSERT_EQ(copy.exitCode, 0) << copy.err;
    EXPECT_EQ(Bytes(save), before);
    // The one entry is the record itself: no copy and no temporary file may be left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(data), fs::directory_iterator()), 1);
    const auto summary = nlohmann::json::parse(copy.out);
    EXPECT_EQ(summary["battles"], 3);
    EXPECT_NE(summary["words"][0], first) << "the copy starts from the record: its played word comes last";

    // The copy had to run first. It left the record unchanged, so this run starts from the same
    // state with the same seed and must give the same summary, whereas three saved battles would
    // have changed the start of a later run.
    const Finished saved =
        Run({"simulate", "--battles", "3", "--seed", "5", "--save", "--data-dir", data.string()});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_EQ(nlohmann::json::parse(saved.out), summary) << "the same battles, on the record itself";
    const auto record = nlohmann::json::parse(Run({"save", "export", "--data-dir", data.string()}).out);
    // Each win adds one point to the imported 9, so two wins would give 11.
    EXPECT_EQ(record["exp"], 9 + summary["playerWins"].get<int>());
    // The imported word and one more for each of the three battles make 4.
    EXPECT_EQ(record["words"].size(), 4u);
}

TEST_F(CommandLineTest, ThirtyBattlesOfANewPlayerWalkThePacksCurve) {
    for (const auto& [language, option] : {std::pair{"English", "en"}, std::pair{"Russian", "ru"}}) {
        SCOPED_TRACE(language);
        // Each language has a folder of its own that does not exist yet, so both runs begin with a
        // player who has no record.
        const Finished run = Run({"simulate", "--battles", "30", "--seed", "3", "--language", option,
                                  "--data-dir", (root / language).string()});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto words = nlohmann::json::parse(run.out)["words"];
        // The loops below read words by index up to 29, so a summary of another length has to end
        // the test here.
        ASSERT_EQ(words.size(), 30u);
        const tarvel::Scriptable::LanguagePack pack = ShippedPack(language);
        // The words are held as UTF-16 so that size() counts letters. In UTF-8 a Russian letter
        // takes two bytes, and a word of five letters would measure 10.
        std::vector<std::u16string> served;
        for (std::size_t i = 0; i < words.size(); ++i) {
            served.push_back(engine::text::ToUtf16(words[i].get<std::string>()));
            EXPECT_EQ(served[i], pack.Words.at(i)) << "battle " << i << ": words are served in pack order";
        }
        for (std::size_t i = 0; i < 10; ++i)
            EXPECT_TRUE(served[i].size() >= 3 && served[i].size() <= 5) << words[i];
        // The loop starts at 1 because each word is compared with the one before it: neighbours
        // may not share a first letter anywhere in the thirty.
        for (std::size_t i = 1; i < served.size(); ++i)
            EXPECT_NE(served[i].front(), served[i - 1].front()) << words[i - 1] << " then " << words[i];
    }
}

TEST_F(CommandLineTest, SimulateOnACopySaysWhenTheRecordCannotBeReadAndLeavesItAsItIs) {
    const fs::path save = data / "PlayerSave.save";
    const auto damaged = [&] {
        // The length has to be given because the text begins with a zero byte and would otherwise
        // end there: five bytes of escapes and the seven letters of "garbage" make 12.
        std::ofstream(save, std::ios::binary) << std::string("\0\1\0\0\0garbage", 12);
    };
    // ASSERT_EQ returns from the function it stands in without a value, so it can be used only
    // because this lambda returns nothing.
    const auto fifo = [&] { ASSERT_EQ(mkfifo(save.c_str(), 0600), 0); };
    // Each way of spoiling the record comes with the words that must open the message, which
    // differ because a damaged file can be read and a FIFO must not be.
    const std::pair<std::function<void()>, std::string> cases[] = {
        {damaged, save.string() + ": "},
        {fifo, save.string() + " is not a regular file but a FIFO"},
    };
    for (const auto& [make, reason] : cases) {
        make();
        // Only a regular file is read here, because opening the FIFO for reading would wait for a
        // writer that never comes.
        const std::string before = fs::is_regular_file(save) ? Bytes(save) : "";
        const Finished run = Run({"simulate", "--battles", "1", "--seed", "2", "--data-dir", data.string()});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(nlohmann::json::parse(run.out)["battles"], 1);
        // One line about the player's own file, not about a copy of it that is gone.
        EXPECT_EQ(run.ErrorLines(), 1) << run.err;
        // rfind with position 0 can match only at the very start of the text, so this asks for a
        // prefix.
        EXPECT_EQ(run.err.rfind("word-duel: " + reason, 0), 0u) << run.err;
        EXPECT_NE(run.err.find("the battles start from a new record; the file stays as it is"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.err.find("simulate-"), std::string::npos) << run.err;
        // The unreadable file is still there and still alone, so it was neither set aside under
        // another name nor joined by a new record. For the FIFO, which has no bytes to compare,
        // this is the check that it stayed.
        EXPECT_EQ(std::distance(fs::directory_iterator(data), fs::directory_iterator()), 1);
        if (!before.empty()) {
            EXPECT_EQ(Bytes(save), before);
        }
        // The name has to be free for the next case, since mkfifo fails on one that exists.
        fs::remove(save);
    }
}

TEST_F(CommandLineTest, SimulatePrintsItsSummaryThenFailsSayingHowManySavesFailed) {
    std::ofstream(root / "a file") << "not a folder";
    // No folder can be made below a regular file, not even by root, so the saves fail whoever runs
    // the tests. Taking away write permission would not stop root.
    const std::string nowhere = (root / "a file" / "data").string();
    const Finished run = Run({"simulate", "--battles", "5", "--seed", "1", "--save", "--data-dir", nowhere});
    EXPECT_EQ(run.exitCode, 1);
    // Failed saves do not end the battles, and their messages go to standard error, so standard
    // output must still be one whole JSON text.
    const auto summary = nlohmann::json::parse(run.out);
    EXPECT_EQ(summary["battles"], 5);
    // The selection a new player starts with, then a played word a battle and a point for each win:
    // none of them made.
    const int saves = 1 + 5 + summary["playerWins"].get<int>();
    // The text ends in a newline, so the search starts one character before it and finds the end
    // of the line above. If there is no line above, npos + 1 wraps to 0 and the whole text is
    // taken. With two wins the count is 1 + 5 + 2 = 8.
    const std::string last = run.err.substr(run.err.rfind('\n', run.err.size() - 2) + 1);
    EXPECT_EQ(last, "word-duel: " + std::to_string(saves) +
                        " saves failed: the record on disk misses the progress\n")
        << run.err;

    // On the copy, the same battles save well.
    EXPECT_EQ(Run({"simulate", "--battles", "5", "--seed", "1", "--data-dir", nowhere}).exitCode, 0);
}

TEST_F(CommandLineTest, TheInstalledGameFindsItsContentUnderItsPrefix) {
    const fs::path prefix = root / "prefix";
    // The install goes to a folder under root, and what cmake prints is kept in a file, so that a
    // failure can show it.
    const std::string install = "cmake --install '" + std::string(WORD_DUEL_BUILD_DIR) + "' --prefix '" +
                                prefix.string() + "' > '" + (root / "install.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << Bytes(root / "install.txt");
    const std::string installedData = WORD_DUEL_INSTALLED_DATA;
    std::vector<std::string> files = {WORD_DUEL_INSTALLED_BINARY,
                                      installedData + "/content/LanguagePacks/English.json",
                                      "share/applications/com.tarvel.WordDuel.desktop",
                                      "share/icons/hicolor/256x256/apps/com.tarvel.WordDuel.png",
                                      "share/metainfo/com.tarvel.WordDuel.metainfo.xml",
                                      "share/man/man6/word-duel.6",
                                      "share/bash-completion/completions/word-duel",
                                      WORD_DUEL_INSTALLED_ZSH_COMPLETION,
                                      "share/fish/vendor_completions.d/word-duel.fish"};
    // An ordinary if, not a preprocessor one, so the branch is compiled in every build even where
    // no license is installed.
    if (WORD_DUEL_LICENSE_INSTALLED)
        files.insert(files.end(), {"share/doc/word-duel/LICENSE", "share/doc/word-duel/copyright"});
    for (const std::string& file : files) EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    // Its notice is in the copyright file.
    EXPECT_FALSE(fs::exists(prefix / installedData / "content/Audio/LICENSE-SoundFont"));
    if (WORD_DUEL_LICENSE_INSTALLED) {
        EXPECT_NE(Bytes(prefix / "share/doc/word-duel/copyright").find("Toby Smithe"), std::string::npos);
    }
    // Every desktop entry is named by the id the window's class and its StartupWMClass give.
    for (const fs::directory_entry& entry : fs::directory_iterator(prefix / "share/applications")) {
        EXPECT_EQ(entry.path().filename(), "com.tarvel.WordDuel.desktop");
        const std::string desktop = Bytes(entry.path());
        // The newlines on both sides make this match a whole line, so neither a longer value nor a
        // key that merely ends the same way will do.
        EXPECT_NE(desktop.find("\nStartupWMClass=com.tarvel.WordDuel\n"), std::string::npos) << desktop;
        EXPECT_NE(desktop.find(std::string("\nExec=") + WORD_DUEL_DESKTOP_EXEC + "\n"), std::string::npos)
            << desktop;
        EXPECT_NE(desktop.find("\nIcon=com.tarvel.WordDuel\n"), std::string::npos) << desktop;
        // The validator is used where the machine has it. Where it is missing, the checks above
        // still hold.
        if (std::system("command -v desktop-file-validate > /dev/null") == 0) {
            const std::string validate = "desktop-file-validate '" + entry.path().string() + "' > '" +
                                         (root / "validate.txt").string() + "' 2>&1";
            EXPECT_EQ(std::system(validate.c_str()), 0) << Bytes(root / "validate.txt");
            // The validator can print hints and warnings and still end with 0, so its output has
            // to be empty as well.
            EXPECT_EQ(Bytes(root / "validate.txt"), "");
        }
    }
    const std::string metainfo = Bytes(prefix / "share/metainfo/com.tarvel.WordDuel.metainfo.xml");
    // The text searched for ends at the closing quote, so a version 1.2 is not found in 1.20, and
    // whatever attributes follow are left free.
    EXPECT_NE(metainfo.find(std::string("<release version=\"") + WORD_DUEL_VERSION + "\""),
              std::string::npos);
    EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">com.tarvel.WordDuel.desktop</launchable>"),
              std::string::npos);
    EXPECT_NE(metainfo.find("<project_license>MIT</project_license>"), std::string::npos);
    if (std::system("command -v appstreamcli > /dev/null") == 0) {
        // With --no-net the links in the file are not looked up, so the result does not depend on
        // a connection.
        const std::string validate = "appstreamcli validate --no-net '" +
                                     (prefix / "share/metainfo/com.tarvel.WordDuel.metainfo.xml").string() +
                                     "' > '" + (root / "validate.txt").string() + "' 2>&1";
        EXPECT_EQ(std::system(validate.c_str()), 0) << Bytes(root / "validate.txt");
    }

    // The installed game plays the installed words, not the source tree's.
    std::ofstream(prefix / installedData / "content/LanguagePacks/English.json")
        << R"({"Language":"English","Words":["installed"],"Hints":["Where the words come from"]})";
    const Finished run =
        testing_support::WordDuelProcess(root, (prefix / WORD_DUEL_INSTALLED_BINARY).string())
            .Run({"simulate", "--battles", "1", "--seed", "1", "--data-dir", data.string()}, {},
                 {"WORD_DUEL_CONTENT"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The installed pack was just cut down to a single word, so the one battle has nothing else to
    // serve if that pack is the one read.
    EXPECT_EQ(nlohmann::json::parse(run.out)["words"], nlohmann::json::array({"installed"}));
}

}  // namespace

namespace {

/// The "category" lines a headless battle of a two-word pack with categories traces.
class CategorySettingTest : public CommandLineTest {
protected:
    // The options in extra are added to an otherwise identical game, so two calls differ only in
    // them and in what the data folder holds. A settings file that a test writes there before the
    // call is thus in place when the game starts.
    std::vector<nlohmann::json> CategoryLines(const Arguments& extra) {
        const fs::path pack = root / "pack.json";
        // The three lists run in parallel: "owl" goes with the first hint and "Animal", "sofa"
        // with the second and "At home".
        std::ofstream(pack) << R"({"Language": "English", "Words": ["owl", "sofa"],
            "Hints": ["Hoots at night", "Long soft seat"], "Categories": ["Animal", "At home"]})";
        const fs::path script = root / "play.txt";
        // The wait gives the battle started by the click time to begin and trace its category
        // before the script quits.
        std::ofstream(script) << "click PlayButton\nwait 2\nquit\n";
        Arguments arguments = {"--headless", "--script", script.string(), "--pack",     pack.string(),
                               "--trace",    "-",        "--data-dir",    data.string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const Finished run = Run(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::vector<nlohmann::json> lines;
        std::istringstream out(run.out);
        for (std::string line; std::getline(out, line);) {
            // The trace shares standard output with anything else the game prints, and parse
            // throws on a line that is not JSON, so a stray message there fails the test.
            const nlohmann::json parsed = nlohmann::json::parse(line);
            // On a const value, [] needs the key to be present, so each line of the trace has to
            // carry "kind".
            if (parsed["kind"] == "category")
                lines.push_back(parsed);
        }
        return lines;
    }
};

TEST_F(CategorySettingTest, TheSettingsFileOrTheFlagShowsTheChipAndNeitherLeavesItOff) {
    // These two calls come before the test writes a settings file, so they show the default and
    // the flag on their own.
    EXPECT_TRUE(CategoryLines({}).empty()) << "off by default";
    EXPECT_EQ(CategoryLines({"--show-category"}).size(), 1u);
    std::ofstream(data / "settings.json") << R"({"showCategory": true})";
    const auto shown = CategoryLines({});
    // The assertion has to stop the test here, because the next line reads the first element.
    ASSERT_EQ(shown.size(), 1u);
    // A new player is served the pack's first word, "owl", and its category is "Animal".
    EXPECT_EQ(shown[0]["category"], "Animal");
    // Opening the file again empties it first, so nothing of the earlier setting remains, and an
    // explicit false must act like no file at all.
    std::ofstream(data / "settings.json") << R"({"showCategory": false})";
    EXPECT_TRUE(CategoryLines({}).empty());
}

}  // namespace
