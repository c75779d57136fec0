/*
 * Checks the storage functions against a real file system: atomic writes in one go and piece by
 * piece, whole-file reads, moves, deletes and the folder lock. GoogleTest makes a new fixture
 * object for every test, and the fixture gives it a temporary folder of its own. The tests act
 * through the storage calls and then look at the folder with plain standard streams and directory
 * listings, so a result is not judged by the code that produced it. Listing the folder also shows
 * temporary files left behind, which reading the target alone would miss.
 */
#include "engine/platform/Storage.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
namespace storage = engine::storage;

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X's in the buffer it is given, so the
        // pattern has to be a writable string that lives through the call. The result is copied
        // into _folder before the string goes.
        std::string pattern = (fs::temp_directory_path() / "word-duel-storage-XXXXXX").string();
        _folder = mkdtemp(pattern.data());
    }
    // remove_all deletes symbolic links themselves and does not follow them, so the links some
    // tests plant are cleared without touching what they point to.
    void TearDown() override { fs::remove_all(_folder); }

    // The name may have several parts, such as "gone/record.save" or "data/../data/". They are
    // joined as written: nothing is created, resolved or shortened, which the tests of missing
    // folders and of other paths to one folder rely on.
    std::string PathOf(const std::string& name) const { return (_folder / name).string(); }

    // A file that cannot be opened gives an empty string, the same as an empty file, so absence
    // has to be checked with Names() or storage::Exists.
    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Lists the top level only, links under their own names. A directory is read in no defined
    // order, hence the sort: expected lists must be written in sorted order too.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(_folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path _folder;
};

TEST_F(StorageTest, AtomicWriteCreatesThenReplacesLeavingNoTemporaryFile) {
    const std::string path = PathOf("record.save");
    // The length is given because a plain literal would end at the zero byte: "first" is 5 bytes,
    // the zero 1 and the rest 16, 22 in all.
    const std::string first("first\0with a zero byte", 22);
    ASSERT_TRUE(storage::WriteAtomically(path, first).Ok());
    EXPECT_EQ(Contents(path), first);
    ASSERT_TRUE(storage::WriteAtomically(path, "second, longer than the first one").Ok());
    ASSERT_TRUE(storage::WriteAtomically(path, "3rd").Ok());
    EXPECT_EQ(Contents(path), "3rd") << "a shorter file leaves nothing of the longer one";
    EXPECT_EQ(Names(), std::vector<std::string>{"record.save"});
}

TEST_F(StorageTest, APieceByPieceWriteReplacesTheFileOnlyWhenCommitted) {
    const std::string path = PathOf("record.save");
    ASSERT_TRUE(storage::WriteAtomically(path, "old").Ok());
    {
        // The inner braces end this writer's life with two pieces appended and no Commit, so its
        // destructor has run by the time the folder is listed below.
        storage::AtomicWriter dropped(path);
        ASSERT_TRUE(dropped.Append("never ").Ok());
        ASSERT_TRUE(dropped.Append("committed").Ok());
        EXPECT_EQ(Contents(path), "old");
    }
    EXPECT_EQ(Names(), std::vector<std::string>{"record.save"}) << "a dropped writer leaves nothing";

    storage::AtomicWriter writer(path);
    // Pieces of 5, 300000 and 4 bytes have to arrive joined and in order, 300009 bytes in all,
    // while the path still reads "old" until Commit.
    const std::string big(300000, 'b');
    for (const std::string& piece : {std::string("new: "), big, std::string(" end")})
        ASSERT_TRUE(writer.Append(piece).Ok());
    EXPECT_EQ(Contents(path), "old");
    ASSERT_TRUE(writer.Commit().Ok());
    EXPECT_EQ(Contents(path), "new: " + big + " end");
    EXPECT_EQ(Names(), std::vector<std::string>{"record.save"});
    EXPECT_FALSE(writer.Commit().Ok()) << "once only";

    // A writer that could not create its file says so at every step, and replaces nothing.
    storage::AtomicWriter nowhere(PathOf("gone/record.save"));
    EXPECT_NE(nowhere.Append("x").error.find("cannot create"), std::string::npos);
    EXPECT_NE(nowhere.Commit().error.find("No such file or directory"), std::string::npos);
}

TEST_F(StorageTest, AtomicWriteReplacesTheFileInsteadOfRewritingIt) {
    // A reader that opened the old file keeps reading the old file whole: the new one is another
    // file renamed over it, never the old one cut and rewritten in place.
    const std::string path = PathOf("record.save");
    const std::string old(100000, 'o');
    ASSERT_TRUE(storage::WriteAtomically(path, old).Ok());
    // Opened before the second write, this stream stays tied to the old file. POSIX keeps a
    // replaced file's data until its last descriptor closes, and 100000 bytes are more than a
    // stream normally buffers, so the reading below really goes back to that file.
    std::ifstream reader(path, std::ios::binary);
    ASSERT_TRUE(storage::WriteAtomically(path, "new").Ok());
    std::stringstream seen;
    seen << reader.rdbuf();
    EXPECT_EQ(seen.str(), old);
    EXPECT_EQ(Contents(path), "new");
}

// Permission bits would not do for provoking a failure here, since they do not stop root. Each
// status is checked for its errno code, and the first one also for the path and the system's text.
TEST_F(StorageTest, FailedWritesGiveTheReasonAndLeaveTheOldFile) {
    // A folder that is gone, and a path taken by a folder: both fail, as root too.
    const std::string gone = PathOf("gone/record.save");
    storage::Status status = storage::WriteAtomically(gone, "data");
    EXPECT_NE(status.error.find(gone), std::string::npos) << status.error;
    EXPECT_NE(status.error.find("No such file or directory"), std::string::npos) << status.error;
    EXPECT_EQ(status.code, ENOENT);

    fs::create_directory(PathOf("taken"));
    fs::create_directory(PathOf("taken/inside"));
    // Renaming a file onto a folder fails with EISDIR. That is the last step of the write, so by
    // then a temporary file exists and has to be cleaned up.
    status = storage::WriteAtomically(PathOf("taken"), "data");
    EXPECT_FALSE(status.Ok());
    EXPECT_EQ(status.code, EISDIR);
    EXPECT_TRUE(fs::is_directory(PathOf("taken/inside")));
    EXPECT_EQ(Names(), std::vector<std::string>{"taken"}) << "the temporary file is removed";
}

TEST_F(StorageTest, TemporaryFilesAreNewOwnerOnlyFilesThatNeverFollowALink) {
    const std::string path = PathOf("record.save");
    // Repeats the writer's naming scheme: the path, ".tmp-" and the process id, then "-2" for the
    // next try. If the scheme changes, this must change with it, or the planted names no longer
    // lie in the writer's way.
    const std::string mine = path + ".tmp-" + std::to_string(::getpid());
    std::ofstream(PathOf("victim.txt")) << "precious";
    // A relative target is resolved from the link's own folder, so it reaches victim.txt whatever
    // the working directory is.
    fs::create_symlink("victim.txt", mine);                   // planted where the first name goes
    std::ofstream(mine + "-2") << "left by a killed writer";  // and the next name taken too

    ASSERT_TRUE(storage::WriteAtomically(path, "new record").Ok());
    EXPECT_EQ(Contents(PathOf("victim.txt")), "precious");
    // symlink_status looks at the entry itself. status would follow a link and report a regular
    // file even if the planted link had been renamed into place.
    EXPECT_EQ(fs::symlink_status(path).type(), fs::file_type::regular);
    EXPECT_EQ(Contents(path), "new record");
    EXPECT_EQ(Contents(mine + "-2"), "left by a killed writer") << "a taken name is left alone";
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(Names(), (std::vector<std::string>{
                           "record.save", "record.save.tmp-" + std::to_string(::getpid()),
                           "record.save.tmp-" + std::to_string(::getpid()) + "-2", "victim.txt"}));
}

TEST_F(StorageTest, AFileOverItsLimitIsRefusedAndTheOldOneStays) {
    const std::string path = PathOf("record.save");
    ASSERT_TRUE(storage::WriteAtomically(path, "old", 10).Ok());
    ASSERT_TRUE(storage::WriteAtomically(path, "0123456789", 10).Ok()) << "the limit itself is allowed";

    storage::Status status = storage::WriteAtomically(path, "0123456789A", 10);
    EXPECT_EQ(status.code, EFBIG);
    EXPECT_NE(status.error.find("larger than 10 bytes"), std::string::npos) << status.error;

    // Piece by piece, the piece that goes past the limit fails, and so does the commit.
    storage::AtomicWriter writer(path, 10);
    // The limit counts the sum of the pieces: 6 bytes fit, 5 more make 11, over 10, though either
    // piece alone would fit. Commit then repeats the error, so the accepted 6 bytes never replace
    // the file.
    ASSERT_TRUE(writer.Append("012345").Ok());
    EXPECT_EQ(writer.Append("6789A").code, EFBIG);
    EXPECT_EQ(writer.Commit().code, EFBIG);
    EXPECT_EQ(Contents(path), "0123456789");
    EXPECT_EQ(Names(), std::vector<std::string>{"record.save"});
}

TEST_F(StorageTest, AFolderLockIsOneHolderAtATimeThroughEveryPathToTheFolder) {
    fs::create_directory(PathOf("data"));
    fs::create_directory_symlink("data", PathOf("link"));
    storage::LockResult first = storage::LockFolder(PathOf("data"), std::chrono::milliseconds(0));
    ASSERT_EQ(first.outcome, storage::LockOutcome::Held) << first.error;
    EXPECT_TRUE(first.lock.Covers(PathOf("link")));

    // Three spellings of one folder, all asked from the process that already holds the lock. It is
    // refused as well, so holding the lock gives a process no right to take it again.
    for (const std::string& path : {PathOf("data"), PathOf("link"), PathOf("data/../data/")}) {
        const auto start = std::chrono::steady_clock::now();
        storage::LockResult second = storage::LockFolder(path, std::chrono::milliseconds(100));
        // Only the least waiting time is checked; an upper bound would fail on a busy machine.
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100)) << "it waited";
        EXPECT_EQ(second.outcome, storage::LockOutcome::InUse) << path;
        EXPECT_FALSE(second.lock.Held()) << path;
        EXPECT_EQ(second.holder, ::getpid()) << path;
    }
    EXPECT_EQ(storage::FolderLockHolder(PathOf("link")), ::getpid());
    EXPECT_EQ(Names(), (std::vector<std::string>{"data", "link"})) << "no file is made for the lock";
    EXPECT_TRUE(fs::is_empty(PathOf("data")));

    // Assigning an empty lock over the held one releases it, after which the holder reads as 0,
    // meaning nobody.
    first.lock = storage::FolderLock();
    EXPECT_EQ(storage::FolderLockHolder(PathOf("data")), 0);
    storage::LockResult again = storage::LockFolder(PathOf("link"), std::chrono::milliseconds(0));
    EXPECT_EQ(again.outcome, storage::LockOutcome::Held) << again.error;

    // A folder removed and made again is another folder: the old lock does not cover it.
    again.lock = storage::FolderLock();
    storage::LockResult old = storage::LockFolder(PathOf("data"), std::chrono::milliseconds(0));
    fs::remove(PathOf("data"));
    fs::create_directory(PathOf("data"));
    // The path is the same as when the lock was taken, so Covers has to compare the folder itself
    // and not its name.
    EXPECT_FALSE(old.lock.Covers(PathOf("data")));
    EXPECT_EQ(storage::LockFolder(PathOf("missing"), std::chrono::milliseconds(0)).outcome,
              storage::LockOutcome::Failed);
}

TEST_F(StorageTest, ReadTellsMissingFromUnreadableAndCapsTheSize) {
    EXPECT_EQ(storage::ReadWhole(PathOf("none"), 100).outcome, storage::ReadOutcome::Missing);

    ASSERT_TRUE(storage::WriteAtomically(PathOf("ten"), "0123456789").Ok());
    storage::ReadResult read = storage::ReadWhole(PathOf("ten"), 10);
    EXPECT_EQ(read.outcome, storage::ReadOutcome::Read);
    EXPECT_EQ(read.bytes, "0123456789");

    // One byte over the cap is a failure, not a read cut to 9 bytes; a cap equal to the size
    // passes, as above.
    read = storage::ReadWhole(PathOf("ten"), 9);
    EXPECT_EQ(read.outcome, storage::ReadOutcome::Failed);
    EXPECT_NE(read.error.find("larger than 9 bytes"), std::string::npos) << read.error;

    fs::create_directory(PathOf("folder"));
    read = storage::ReadWhole(PathOf("folder"), 100);
    EXPECT_EQ(read.outcome, storage::ReadOutcome::Failed);
    EXPECT_NE(read.error.find("not a regular file"), std::string::npos) << read.error;
}

TEST_F(StorageTest, DeleteAndMoveReportWhatTheyCouldNotDo) {
    ASSERT_TRUE(storage::WriteAtomically(PathOf("a"), "A").Ok());
    ASSERT_TRUE(storage::WriteAtomically(PathOf("b"), "B").Ok());
    EXPECT_TRUE(storage::Exists(PathOf("a")));

    // A plain rename would silently replace "b", so both files are read afterwards to show that
    // the refusal changed neither.
    storage::Status moved = storage::MoveWithoutReplacing(PathOf("a"), PathOf("b"));
    EXPECT_NE(moved.error.find("already exists"), std::string::npos) << moved.error;
    EXPECT_EQ(Contents(PathOf("a")), "A");
    EXPECT_EQ(Contents(PathOf("b")), "B");

    ASSERT_TRUE(storage::MoveWithoutReplacing(PathOf("a"), PathOf("c")).Ok());
    EXPECT_FALSE(storage::Exists(PathOf("a")));
    EXPECT_EQ(Contents(PathOf("c")), "A");

    ASSERT_TRUE(storage::Delete(PathOf("c")).Ok());
    EXPECT_FALSE(storage::Exists(PathOf("c")));
    // Deleting what is already gone is reported as an error, not passed over as done.
    EXPECT_NE(storage::Delete(PathOf("c")).error.find("No such file"), std::string::npos);
}

}  // namespace
