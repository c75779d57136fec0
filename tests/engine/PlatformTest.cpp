// Platform services behind small interfaces: haptic impacts (recorded and traced), the
// persistent data directory, and the window's text events.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/platform/DataDirectory.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Window.h"
#include "tests/support/EngineFixture.h"

namespace enginetest {
namespace {

using EngineHapticsTest = EngineTest;

// The recorder stands in as the backend, while the trace is written on its own path, so both are
// checked against the same three calls. The sequence light, heavy, light would show a swapped
// order, and a merge of equal impacts would leave two entries instead of three.
TEST_F(EngineHapticsTest, ImpactsReachTheBackendAndTheTraceInOrder) {
    engine::RecordingHaptics haptics;
    haptics.Install();
    trace.Open();
    // The clock has to move before the impacts: the expected trace time of 0.5 is where these two
    // steps leave it.
    Step(2);
    engine::Haptics::Light();
    engine::Haptics::Heavy();
    engine::Haptics::Impact(engine::HapticImpact::Light);

    EXPECT_EQ(haptics.Impacts(),
              (std::vector<engine::HapticImpact>{engine::HapticImpact::Light, engine::HapticImpact::Heavy,
                                                 engine::HapticImpact::Light}));
    const auto lines = trace.LinesOfKind("haptic");
    ASSERT_EQ(lines.size(), 3u);
    // The first line is compared as a whole object, so an added or missing field fails here. The
    // other two are checked by name only.
    EXPECT_EQ(lines[0], (nlohmann::json{{"t", 0.5}, {"kind", "haptic"}, {"name", "light"}}));
    EXPECT_EQ(lines[1]["name"], "heavy");
    EXPECT_EQ(lines[2]["name"], "light");
}

// The recorder is installed first and then replaced by an empty backend. Its empty list shows that
// the replacement took effect, and the one trace line shows that tracing does not depend on a
// backend being there.
TEST_F(EngineHapticsTest, WithoutABackendImpactsAreStillTraced) {
    engine::RecordingHaptics haptics;
    haptics.Install();
    engine::Haptics::SetBackend({});
    trace.Open();
    engine::Haptics::Heavy();
    EXPECT_TRUE(haptics.Impacts().empty());
    EXPECT_EQ(trace.LinesOfKind("haptic").size(), 1u);
}

// The recorder is still alive when the impact comes, so if the reset had left it installed the
// impact would show up in its list.
TEST_F(EngineHapticsTest, ProcessResetUninstallsTheRecorder) {
    engine::RecordingHaptics haptics;
    haptics.Install();
    engine::ResetProcessState();
    engine::Haptics::Light();
    EXPECT_TRUE(haptics.Impacts().empty());
}

/// A scratch folder for the test, removed afterwards, and WORD_DUEL_DATA_DIR put back as it was.
class EngineDataDirectoryTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and the process id keep apart tests that run at the same time in
        // separate processes. The path is only named here: anything left under it is deleted, and
        // each test makes the folders it needs.
        root = std::filesystem::temp_directory_path() /
               ("word-duel-engine-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        if (const char* value = std::getenv("WORD_DUEL_DATA_DIR"))
            savedEnvironment = value;
    }
    // The variable belongs to the whole process, so a value left behind would reach the tests that
    // run after this one.
    void TearDown() override {
        if (savedEnvironment)
            ::setenv("WORD_DUEL_DATA_DIR", savedEnvironment->c_str(), 1);
        else
            ::unsetenv("WORD_DUEL_DATA_DIR");
        EngineTest::TearDown();
        std::filesystem::remove_all(root);
    }

    std::filesystem::path root;
    // Empty when the variable was not set at all, which TearDown answers with unsetenv. A variable
    // that was set to an empty text is kept as such and set again.
    std::optional<std::string> savedEnvironment;
};

TEST_F(EngineDataDirectoryTest, SetPathCreatesTheFolderAndDropsTrailingSlashes) {
    // SetUp removed the root, so none of these three levels exists yet and SetPath has to create
    // the parents as well as the last folder.
    const std::string path = (root / "nested" / "save").string();
    engine::DataDirectory::SetPath(path + "//");
    EXPECT_EQ(engine::DataDirectory::Path(), path);
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST_F(EngineDataDirectoryTest, CommandLineComesBeforeTheEnvironment) {
    const std::string fromEnvironment = (root / "env").string();
    const std::string fromCommandLine = (root / "cli").string();
    ::setenv("WORD_DUEL_DATA_DIR", fromEnvironment.c_str(), 1);

    // Both sources are present for this call, and the argument wins. The next call passes none, so
    // the variable, still set, decides.
    engine::DataDirectory::Configure(fromCommandLine);
    EXPECT_EQ(engine::DataDirectory::Path(), fromCommandLine);
    engine::DataDirectory::Configure("");
    EXPECT_EQ(engine::DataDirectory::Path(), fromEnvironment);
    // Named only: the first writer makes the folder.
    EXPECT_FALSE(std::filesystem::exists(fromEnvironment));
    EXPECT_FALSE(std::filesystem::exists(fromCommandLine));
    // With a wait of zero the hold must succeed at once. This is the first call in the test that
    // needs the folder on disk, and the checks around it show the folder missing before and
    // present after.
    EXPECT_EQ(engine::DataDirectory::HoldForWriting(std::chrono::milliseconds(0)), "");
    EXPECT_TRUE(std::filesystem::is_directory(fromEnvironment));
    EXPECT_TRUE(engine::DataDirectory::HeldForWriting());

    // An empty variable counts as unset: the path chosen before stays.
    ::setenv("WORD_DUEL_DATA_DIR", "", 1);
    engine::DataDirectory::Configure("");
    EXPECT_EQ(engine::DataDirectory::Path(), fromEnvironment);
}

// UserFolderFrom is given the two variables and the account's home as arguments, so the cases run
// without touching the real environment.
TEST_F(EngineDataDirectoryTest, TheUserFolderComesFromAUsableHomeAndNeverFromTheRoot) {
    const std::filesystem::path home = root / "home";
    const std::filesystem::path account = root / "account";
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(account);
    std::ofstream(root / "file") << "not a folder";
    // The cases keep bare pointers into several of these strings, so the strings must be named
    // variables that outlive the table. A temporary's c_str() would dangle by the time the loop
    // reads it.
    const std::string homeText = home.string(), accountText = account.string();
    // The xdg folder is never created, yet it is expected to be used: that path only has to be
    // absolute. A home must also exist and be a folder, which is why "file" and "gone" are passed
    // over.
    const std::string file = (root / "file").string(), xdg = (root / "xdg").string();
    const std::string homeSlash = homeText + "/", gone = (root / "gone").string();
    struct Case {
        const char* what;
        // A null pointer here and in home means that the variable is unset, as getenv reports it.
        const char* xdgDataHome;
        const char* home;
        std::string accountHome;
        std::string expected;
    };
    const std::string underHome = homeText + "/.local/share/tarvel/WordDuel";
    const std::string underAccount = accountText + "/.local/share/tarvel/WordDuel";
    // The order of choice is an absolute XDG_DATA_HOME, then a usable HOME, then a usable account
    // home. When none is left the result is empty, because appending the usual subfolders to an
    // empty home would name a path directly under the file system's root.
    const Case cases[] = {
        {"XDG_DATA_HOME first", xdg.c_str(), homeText.c_str(), accountText, xdg + "/tarvel/WordDuel"},
        {"XDG_DATA_HOME without a home", xdg.c_str(), nullptr, "", xdg + "/tarvel/WordDuel"},
        {"a relative XDG_DATA_HOME", "data", homeText.c_str(), accountText, underHome},
        {"HOME", nullptr, homeText.c_str(), accountText, underHome},
        {"HOME with a slash", "", homeSlash.c_str(), "", underHome},
        {"HOME unset", nullptr, nullptr, accountText, underAccount},
        {"HOME empty", nullptr, "", accountText, underAccount},
        {"HOME a file", nullptr, file.c_str(), accountText, underAccount},
        {"HOME missing", nullptr, gone.c_str(), accountText, underAccount},
        {"HOME relative", nullptr, "home", accountText, underAccount},
        {"no home at all", nullptr, nullptr, "", ""},
        {"an account home that is a file", nullptr, "", file, ""},
        {"an account home that is missing", nullptr, nullptr, gone, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::DataDirectory::UserFolderFrom(c.xdgDataHome, c.home, c.accountHome), c.expected)
            << c.what;
}

// AddEvent joins a text event to the one before it only when that one is text too. Six events go
// in and five come out: the two emoji pieces become one, while the key between them and "a", and
// the one between "a" and "b", keep the letters separate.
TEST(WindowEventsTest, TextCommittedInPiecesIsOneEventButKeysKeepTypingApart) {
    using Kind = engine::InputEvent::Kind;
    const auto event = [](Kind kind, std::string text = {}) {
        engine::InputEvent input;
        input.kind = kind;
        input.text = std::move(text);
        return input;
    };
    // A family of four emoji, its joiners included, handed over in two pieces; then a key and the
    // letter it typed; then the next key and its letter.
    std::vector<engine::InputEvent> events;
    // The loop takes each event by value because the elements of an initializer list are const;
    // the copy is what can be moved from.
    for (engine::InputEvent input : {event(Kind::Text, "\U0001F468\u200D\U0001F469\u200D"),
                                     event(Kind::Text, "\U0001F467\u200D\U0001F466"), event(Kind::Key),
                                     event(Kind::Text, "a"), event(Kind::Key), event(Kind::Text, "b")})
        engine::Window::AddEvent(events, std::move(input));
    // Only the kind and the text are compared, as pairs, so the other fields of an event play no
    // part in the result.
    std::vector<std::pair<Kind, std::string>> seen;
    for (const engine::InputEvent& input : events) seen.emplace_back(input.kind, input.text);
    EXPECT_EQ(seen, (std::vector<std::pair<Kind, std::string>>{
                        {Kind::Text, "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466"},
                        {Kind::Key, ""},
                        {Kind::Text, "a"},
                        {Kind::Key, ""},
                        {Kind::Text, "b"}}));
}

}  // namespace
}  // namespace enginetest
