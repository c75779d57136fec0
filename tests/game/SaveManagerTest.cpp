/*
 * Runs the save manager against a real temporary folder and checks what ends up in memory, on
 * disk, in the log and in the trace. The fixture plays several runs of the game inside one
 * process: the first `SaveManager::Instance()` after a `Restart` loads the record, and later calls
 * return the same object. A test therefore puts its files in place after `Restart` and before that
 * first call. Results on disk are read through `PlayerSaveFile` directly, so checking them never
 * disturbs the manager under test.
 */
#include "game/managers/SaveManager.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Trace.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Storage.h"
#include "game/managers/PlayerSaveFile.h"
#include "game/managers/SaveUtils.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using tarvel::Managers::PlayerSaveFile;
using tarvel::Managers::SaveManager;
using tarvel::Utils::SaveUtils;

/// A fresh process with its own data directory, log and trace; `Restart` begins the next run of
/// the game on the same directory.
class SaveManagerTest : public ::testing::Test {
protected:
    // `mkdtemp` writes the unique suffix over the six X's in place, so the pattern has to be a
    // writable string. `_folder` must be set before `Restart`, which hands it to the data
    // directory.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "word-duel-save-XXXXXX").string();
        _folder = mkdtemp(pattern.data());
        Restart();
    }
    // The reset comes first, while `log` and `_trace` still exist: both are members and are
    // destroyed only after `TearDown` returns.
    void TearDown() override {
        engine::ResetProcessState();
        fs::remove_all(_folder);
    }

    // Files in `_folder` are left alone, as that is what carries over between runs. Path, log and
    // trace are set up again after the reset, and log and trace start empty, so checks count only
    // what the current run wrote.
    void Restart() {
        engine::ResetProcessState();
        engine::DataDirectory::SetPath(_folder.string());
        log.Clear();
        log.Attach();
        _trace.str({});
        engine::Trace::Open(_trace);
    }

    std::string SavePath() const { return (_folder / "PlayerSave.save").string(); }

    // Reads in binary, so the result can be compared byte for byte. A missing file gives an empty
    // string just as an empty one does; check `Names` where the difference matters.
    static std::string Contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Replaces whatever the file held. The temporary stream is closed at the end of the statement,
    // so the bytes are in the file before the next call loads it.
    void WriteRaw(const std::string& bytes) const { std::ofstream(SavePath(), std::ios::binary) << bytes; }

    // Sorted because a directory iterator promises no order. The folder itself must exist, or the
    // iterator throws.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(_folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Expects one JSON value on each trace line; a line that does not parse throws and fails the
    // test. An object without "kind" yields null there and is not counted.
    int SaveLinesInTrace() const {
        int count = 0;
        std::istringstream in(_trace.str());
        for (std::string line; std::getline(in, line);)
            count += nlohmann::json::parse(line)["kind"] == "save";
        return count;
    }

    // A failed read is recorded as a test failure but does not stop the test: the caller still
    // gets whatever record the result holds.
    PlayerSave OnDisk() const {
        PlayerSaveFile::ReadResult read = PlayerSaveFile::Read(SavePath());
        EXPECT_EQ(read.outcome, PlayerSaveFile::Outcome::Read) << read.error;
        return read.save;
    }

    engine::RecordingLog log;
    fs::path _folder;
    // Lives as long as the fixture because the trace is opened on this very stream at each
    // `Restart`.
    std::ostringstream _trace;
};

TEST_F(SaveManagerTest, FirstRunStartsANewRecordWithoutMakingAFile) {
    SaveManager& saves = SaveManager::Instance();
    EXPECT_EQ(&SaveManager::Instance(), &saves);
    EXPECT_TRUE(saves.PlayerSave == PlayerSave());
    EXPECT_TRUE(log.Has(LogLevel::Info, "Created new playerSave"));
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(SaveManager::SavePath(), SavePath());

    // `Restart` cleared the log, so the line found below can only come from this second start.
    Restart();
    SaveManager::Instance();
    EXPECT_TRUE(log.Has(LogLevel::Info, "Created new playerSave")) << "every start without a file says so";
}

// The words mix Cyrillic and Latin and hold "кот" twice, so the round trip must keep encoding,
// order and duplicates.
TEST_F(SaveManagerTest, ASaveIsWhatTheNextRunLoads) {
    {
        PlayerSave& record = SaveManager::Instance().PlayerSave;
        record.SetPlayerExp(23);
        record.SetPlayerName(u"Ёжик");
        record.CompletedWords = {u"кот", u"cat", u"кот"};
        record.SetCharacterUnlockShown(u"Mage");
        ASSERT_TRUE(SaveManager::Instance().Save());
        EXPECT_EQ(SaveLinesInTrace(), 1);
        EXPECT_TRUE(SaveManager::Instance().LastSaveError().empty());
    }
    // A copy, not a reference: the comparison below needs the values of the first run after
    // `Restart` has reset the manager.
    const PlayerSave saved = SaveManager::Instance().PlayerSave;

    Restart();
    EXPECT_TRUE(SaveManager::Instance().PlayerSave == saved);
    // The character was never chosen, and the file must bring that back as "nothing stored" and
    // not as some default.
    EXPECT_EQ(SaveManager::Instance().PlayerSave.StoredCharacterSelected(), std::nullopt);
    EXPECT_TRUE(log.Lines().empty()) << "a readable file loads silently";
    EXPECT_EQ(Names(), std::vector<std::string>{"PlayerSave.save"});
}

TEST_F(SaveManagerTest, TheRecordIsNeverReloadedDuringARun) {
    SaveManager::Instance().PlayerSave.SetPlayerExp(40);
    ASSERT_TRUE(SaveManager::Instance().Save());
    // With the file gone, a reload before the second save would start a new record and lose the
    // 40. Finding both 40 and "after" on disk shows that the record in memory was written.
    fs::remove(SavePath());
    SaveManager::Instance().PlayerSave.CompletedWords.push_back(u"after");
    ASSERT_TRUE(SaveManager::Instance().Save());
    EXPECT_EQ(OnDisk().GetPlayerExp(), 40);
    EXPECT_EQ(OnDisk().CompletedWords, std::vector<std::u16string>{u"after"});
}

TEST_F(SaveManagerTest, UnreadableFilesAreKeptAsideAndANewRecordStarts) {
    const std::string valid = PlayerSaveFile::Encode(PlayerSave());
    // The last case keeps the first 17 bytes of a good file and changes what follows. Its length
    // of 8 is passed explicitly because the bytes include NULs, at which a plain C string would
    // end.
    const std::pair<const char*, std::string> cases[] = {
        {"garbage", "not a save file at all"},
        {"cut short", valid.substr(0, valid.size() / 2)},
        {"empty", ""},
        {"another object", valid.substr(0, 17) + std::string("\x06\x01\x00\x00\x00\x01x\x0b", 8)},
    };
    const std::regex aside(R"(PlayerSave\.save\.damaged-20[0-9]{6}T[0-9]{6}Z)");
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        // Each case needs an empty folder, since the names are counted below: one after loading,
        // two after saving.
        fs::remove_all(_folder);
        fs::create_directory(_folder);
        Restart();
        WriteRaw(bytes);

        EXPECT_TRUE(SaveManager::Instance().PlayerSave == PlayerSave());
        std::vector<std::string> names = Names();
        ASSERT_EQ(names.size(), 1u);
        EXPECT_TRUE(std::regex_match(names[0], aside)) << names[0];
        EXPECT_EQ(Contents(_folder / names[0]), bytes) << "kept byte for byte";
        // Exactly two lines, in this order: the error that names the file set aside, then the
        // start of the new record.
        ASSERT_EQ(log.Lines().size(), 2u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
        EXPECT_NE(log.Lines()[0].text.find("is unreadable ("), std::string::npos) << log.Lines()[0].text;
        EXPECT_NE(log.Lines()[0].text.find(names[0]), std::string::npos) << log.Lines()[0].text;
        EXPECT_TRUE(log.Has(LogLevel::Info, "Created new playerSave"));

        // The new record goes to the usual name, and the damaged file stays beside it.
        ASSERT_TRUE(SaveManager::Instance().Save());
        EXPECT_EQ(Names().size(), 2u);
    }
}

// The names are stamped to the second, so three quick runs would collide if the stamp alone made
// the name. Only contents are compared, so the test also holds when the clock ticks over between
// runs.
TEST_F(SaveManagerTest, DamagedFilesInTheSameSecondAreAllKept) {
    for (int run = 0; run < 3; ++run) {
        Restart();
        WriteRaw("damaged " + std::to_string(run));
        SaveManager::Instance();
    }
    std::vector<std::string> names = Names();
    ASSERT_EQ(names.size(), 3u);
    std::set<std::string> contents;
    for (const std::string& name : names) contents.insert(Contents(_folder / name));
    EXPECT_EQ(contents, (std::set<std::string>{"damaged 0", "damaged 1", "damaged 2"}));
}

TEST_F(SaveManagerTest, AFailedSaveIsReportedAndRetriedByTheNextOne) {
    SaveManager& saves = SaveManager::Instance();
    saves.PlayerSave.SetPlayerExp(11);
    // The record was loaded above, before the folder appeared, so only the save meets the
    // obstacle. The folder has a child, so it is not empty either.
    fs::create_directories(SavePath() + "/inside");  // a folder stands where the file goes

    EXPECT_FALSE(saves.Save());
    EXPECT_NE(saves.LastSaveError().find("Is a directory"), std::string::npos) << saves.LastSaveError();
    EXPECT_EQ(saves.LastSaveNotice(), "Progress not saved: a folder stands in the save file's place");
    EXPECT_TRUE(log.HasFragment(LogLevel::Error, saves.LastSaveError()));
    EXPECT_EQ(SaveLinesInTrace(), 0) << "a failed save is not reported as done";
    EXPECT_EQ(saves.PlayerSave.GetPlayerExp(), 11);

    // Once the obstacle is gone, the same record saves without being set again, and success clears
    // both the error and the notice.
    fs::remove_all(SavePath());
    EXPECT_TRUE(saves.Save());
    EXPECT_TRUE(saves.LastSaveError().empty());
    EXPECT_TRUE(saves.LastSaveNotice().empty());
    EXPECT_EQ(SaveLinesInTrace(), 1);
    EXPECT_EQ(OnDisk().GetPlayerExp(), 11);
}

TEST_F(SaveManagerTest, ADataFolderRemovedWhileTheGameRunsIsMadeAgainAndLockedAgain) {
    // An empty string means the lock was taken; anything else is the reason it was not, and ends
    // the test here.
    ASSERT_EQ(engine::DataDirectory::HoldForWriting(std::chrono::milliseconds(0)), "");
    SaveManager& saves = SaveManager::Instance();
    saves.PlayerSave.SetPlayerExp(12);
    fs::remove_all(_folder);
    EXPECT_FALSE(engine::DataDirectory::HeldForWriting()) << "the lock was on the folder removed";
    EXPECT_TRUE(saves.Save()) << saves.LastSaveError();
    EXPECT_EQ(OnDisk().GetPlayerExp(), 12);
    EXPECT_TRUE(engine::DataDirectory::HeldForWriting()) << "the new folder is this process's too";
    EXPECT_EQ(engine::storage::FolderLockHolder(_folder.string()), ::getpid());
}

TEST_F(SaveManagerTest, ARecordTheReaderWouldRefuseNeverReplacesTheFile) {
    SaveManager& saves = SaveManager::Instance();
    saves.PlayerSave.SetPlayerExp(13);
    ASSERT_TRUE(saves.Save());
    // A name of 4.2 million units takes more than the reader's 8 MB as UTF-8 (2 bytes each).
    saves.PlayerSave.SetPlayerName(std::u16string(PlayerSaveFile::MAX_FILE_BYTES / 2 + 1000, u'ё'));
    // The name alone is (limit / 2 + 1000) × 2 bytes, 2000 over the limit. The exp changes too, so
    // that 13 on disk proves the old file was not touched.
    saves.PlayerSave.SetPlayerExp(14);
    EXPECT_FALSE(saves.Save());
    EXPECT_EQ(saves.LastSaveNotice(), "Progress not saved: the record has grown too large to save");
    EXPECT_EQ(OnDisk().GetPlayerExp(), 13) << "the old file stays";
    // The refused save must not leave a partly written file behind either.
    EXPECT_EQ(Names(), std::vector<std::string>{"PlayerSave.save"});
}

// Both "full" codes share one wording. 0, which is no error code, and `EXDEV`, which has no
// wording of its own, get the general sentence.
TEST(SaveFailureWordsTest, EveryReasonIsWordedForAPlayer) {
    const std::pair<int, const char*> cases[] = {
        {ENOSPC, "the disk is full"},
        {EDQUOT, "the disk is full"},
        {EACCES, "the game may not write to its data folder"},
        {EROFS, "the disk is read-only"},
        {EISDIR, "a folder stands in the save file's place"},
        {ENOTDIR, "the data folder is gone and cannot be made again"},
        {EFBIG, "the record has grown too large to save"},
        {EIO, "the disk failed to write"},
        {0, "the game could not write its save file"},
        {EXDEV, "the game could not write its save file"},
    };
    for (auto [code, reason] : cases)
        EXPECT_EQ(SaveManager::NoticeFor(code), std::string("Progress not saved: ") + reason) << code;
}

TEST_F(SaveManagerTest, DebugOperationsChangeTheRecordAndSave) {
    struct Case {
        void (*operation)();
        int exp;
        int level;
    };
    // A new record has 5 exp at level 1. One more gives 6, still level 1; one level up gives 10 at
    // level 2; five levels up add 25, giving 30 at level 6.
    const Case cases[] = {
        {SaveUtils::AddExp, 6, 1}, {SaveUtils::AddLevel, 10, 2}, {SaveUtils::Add5Levels, 30, 6}};
    for (const Case& c : cases) {
        // The first restart drops the previous case's record and the delete removes its file; the
        // second makes the operation load a new record.
        Restart();
        SaveUtils::DeleteSave();
        Restart();
        c.operation();
        EXPECT_EQ(SaveManager::Instance().PlayerSave.GetPlayerExp(), c.exp);
        EXPECT_EQ(SaveManager::Instance().PlayerSave.PlayerLevel(), c.level);
        EXPECT_EQ(OnDisk().GetPlayerExp(), c.exp);
    }

    // Five levels are worth 25 exp, but only 3 fit below the largest int, so the sum has to be
    // capped instead of overflowing.
    SaveManager::Instance().PlayerSave.SetPlayerExp(2147483647 - 3);
    SaveUtils::Add5Levels();
    EXPECT_EQ(SaveManager::Instance().PlayerSave.GetPlayerExp(), 2147483647) << "stops at the largest count";

    SaveManager::Instance().PlayerSave.CompletedWords = {u"a", u"b"};
    SaveUtils::ClearCompletedWords();
    EXPECT_TRUE(SaveManager::Instance().PlayerSave.CompletedWords.empty());
    EXPECT_TRUE(OnDisk().CompletedWords.empty());
}

TEST_F(SaveManagerTest, DeletingTheSaveLogsOnlyWhenThereWasOne) {
    EXPECT_TRUE(SaveUtils::DeleteSave());
    EXPECT_TRUE(log.Lines().empty());

    // `AddExp` saves by itself, which makes the file to delete. The log is cleared afterwards
    // because loading the record wrote a line of its own.
    SaveUtils::AddExp();
    log.Clear();
    EXPECT_TRUE(SaveUtils::DeleteSave());
    EXPECT_TRUE(log.Has(LogLevel::Info, "Save cleared"));
    EXPECT_TRUE(Names().empty());
    log.Clear();
    EXPECT_TRUE(SaveUtils::DeleteSave());
    EXPECT_TRUE(log.Lines().empty()) << "the second press finds no file";

    // A folder in the file's place cannot be deleted as a file: that is a failure, and says so.
    fs::create_directories(SavePath() + "/inside");
    EXPECT_FALSE(SaveUtils::DeleteSave());
    EXPECT_TRUE(log.HasFragment(LogLevel::Error, "Save not cleared: cannot delete " + SavePath()));
    EXPECT_TRUE(fs::is_directory(SavePath() + "/inside"));
}

// Deleting the file does not touch a record already loaded, so the outcome depends on whether
// `ClearSave` runs before or after the first load.
TEST_F(SaveManagerTest, ClearingTheSaveReachesTheGameOnlyAtTheNextStart) {
    SaveManager::Instance().PlayerSave.SetPlayerExp(50);
    ASSERT_TRUE(SaveManager::Instance().Save());

    // While the game runs: the file goes, the record stays, and the next save writes it back.
    SaveUtils::ClearSave();
    EXPECT_TRUE(Names().empty());
    SaveUtils::AddExp();
    EXPECT_EQ(OnDisk().GetPlayerExp(), 51);

    // Before anything loaded the record: the next start is a new record.
    Restart();
    SaveUtils::ClearSave();
    // The order of the lines matters: the file goes first and the record is loaded second. The
    // other way round, the 51 on disk would be loaded instead of the 5 a new record starts with.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].text, "Save cleared");
    EXPECT_EQ(log.Lines()[1].text, "Created new playerSave");
    EXPECT_EQ(SaveManager::Instance().PlayerSave.GetPlayerExp(), 5);
}

}  // namespace
