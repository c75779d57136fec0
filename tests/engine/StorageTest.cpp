/*
 * Checks file storage against a real temporary folder: whole and piece-by-piece atomic writes,
 * reads with a size cap, moves that refuse to replace, and deletes. The fixture gives each test a
 * new folder and removes it afterwards, so a test can list the folder to prove that no temporary
 * file was left behind. Contents are read back with plain streams rather than with the storage
 * code under test. Failures are expected as values carrying an error text, and the tests look for
 * the reason in that text.
 */
#include "engine/platform/Storage.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
namespace storage = engine::storage;

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "word-duel-storage-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so it needs a writable buffer that
        // ends with them; hence a string variable and not a literal.
        _folder = mkdtemp(pattern.data());
    }
    void TearDown() override { fs::remove_all(_folder); }

    // Only joins the names and creates nothing, so a test can also ask for a path in a folder that
    // does not exist.
    std::string PathOf(const std::string& name) const { return (_folder / name).string(); }

    // Binary mode keeps the bytes as they are. A file that cannot be opened gives "", the same as
    // an empty one.
    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Lists folders as well as files, but does not look inside them. Sorted, because directory
    // iteration has no fixed order.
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
    // The length is given because a plain literal would end at the zero byte: 5 letters, the zero
    // and 16 more characters make 22.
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
        // Goes out of scope without a Commit, which must leave the old file in place and remove
        // what was written so far.
        storage::AtomicWriter dropped(path);
        ASSERT_TRUE(dropped.Append("never ").Ok());
        ASSERT_TRUE(dropped.Append("committed").Ok());
        EXPECT_EQ(Contents(path), "old");
    }
    EXPECT_EQ(Names(), std::vector<std::string>{"record.save"}) << "a dropped writer leaves nothing";

    storage::AtomicWriter writer(path);
    const std::string big(300000, 'b');
    for (const std::string& piece : {std::string("new: "), big, std::string(" end")})
        ASSERT_TRUE(writer.Append(piece).Ok());
    // All pieces have been accepted, yet readers still see the old file; only Commit makes the
    // change visible.
    EXPECT_EQ(Contents(path), "old");
    ASSERT_TRUE(writer.Commit().Ok());
    EXPECT_EQ(Contents(path), "new: " + big + " end");
    EXPECT_EQ(Names(), std::vector<std::string>{"record.save"});
    EXPECT_FALSE(writer.Commit().Ok()) << "once only";

    // A writer that could not create its file says so at every step, and replaces nothing.
    storage::AtomicWriter nowhere(PathOf("gone/record.save"));
    // Constructing the writer reports nothing; the failure to create the file comes out of Append
    // and again out of Commit.
    EXPECT_NE(nowhere.Append("x").error.find("cannot create"), std::string::npos);
    EXPECT_NE(nowhere.Commit().error.find("No such file or directory"), std::string::npos);
}

TEST_F(StorageTest, AtomicWriteReplacesTheFileInsteadOfRewritingIt) {
    // A reader that opened the old file keeps reading the old file whole: the new one is another
    // file renamed over it, never the old one cut and rewritten in place.
    const std::string path = PathOf("record.save");
    const std::string old(100000, 'o');
    ASSERT_TRUE(storage::WriteAtomically(path, old).Ok());
    // Opened before the replacement and read only after it, so the stream holds on to the old file
    // while the path already leads to the new one.
    std::ifstream reader(path, std::ios::binary);
    ASSERT_TRUE(storage::WriteAtomically(path, "new").Ok());
    std::stringstream seen;
    seen << reader.rdbuf();
    EXPECT_EQ(seen.str(), old);
    EXPECT_EQ(Contents(path), "new");
}

TEST_F(StorageTest, FailedWritesGiveTheReasonAndLeaveTheOldFile) {
    // A folder that is gone, and a path taken by a folder: both fail, as root too.
    const std::string gone = PathOf("gone/record.save");
    storage::Status status = storage::WriteAtomically(gone, "data");
    // The message must name the path as well as the system's reason.
    EXPECT_NE(status.error.find(gone), std::string::npos) << status.error;
    EXPECT_NE(status.error.find("No such file or directory"), std::string::npos) << status.error;

    fs::create_directory(PathOf("taken"));
    // Something inside the folder lets the test see that the failed write left its contents alone.
    fs::create_directory(PathOf("taken/inside"));
    status = storage::WriteAtomically(PathOf("taken"), "data");
    EXPECT_FALSE(status.Ok());
    EXPECT_TRUE(fs::is_directory(PathOf("taken/inside")));
    EXPECT_EQ(Names(), std::vector<std::string>{"taken"}) << "the temporary file is removed";
}

TEST_F(StorageTest, ReadTellsMissingFromUnreadableAndCapsTheSize) {
    EXPECT_EQ(storage::ReadWhole(PathOf("none"), 100).outcome, storage::ReadOutcome::Missing);

    ASSERT_TRUE(storage::WriteAtomically(PathOf("ten"), "0123456789").Ok());
    // The cap is inclusive: 10 bytes pass a limit of 10 and fail a limit of 9, with an error and
    // not a shortened result.
    storage::ReadResult read = storage::ReadWhole(PathOf("ten"), 10);
    EXPECT_EQ(read.outcome, storage::ReadOutcome::Read);
    EXPECT_EQ(read.bytes, "0123456789");

    read = storage::ReadWhole(PathOf("ten"), 9);
    EXPECT_EQ(read.outcome, storage::ReadOutcome::Failed);
    EXPECT_NE(read.error.find("larger than 9 bytes"), std::string::npos) << read.error;

    // A folder exists, so reading it counts as Failed; Missing is kept for a path with nothing
    // there.
    fs::create_directory(PathOf("folder"));
    read = storage::ReadWhole(PathOf("folder"), 100);
    EXPECT_EQ(read.outcome, storage::ReadOutcome::Failed);
    EXPECT_NE(read.error.find("not a regular file"), std::string::npos) << read.error;
}

TEST_F(StorageTest, DeleteAndMoveReportWhatTheyCouldNotDo) {
    ASSERT_TRUE(storage::WriteAtomically(PathOf("a"), "A").Ok());
    ASSERT_TRUE(storage::WriteAtomically(PathOf("b"), "B").Ok());
    EXPECT_TRUE(storage::Exists(PathOf("a")));

    storage::Status moved = storage::MoveWithoutReplacing(PathOf("a"), PathOf("b"));
    EXPECT_NE(moved.error.find("already exists"), std::string::npos) << moved.error;
    // The refused move must leave both files as they were, source included.
    EXPECT_EQ(Contents(PathOf("a")), "A");
    EXPECT_EQ(Contents(PathOf("b")), "B");

    ASSERT_TRUE(storage::MoveWithoutReplacing(PathOf("a"), PathOf("c")).Ok());
    EXPECT_FALSE(storage::Exists(PathOf("a")));
    EXPECT_EQ(Contents(PathOf("c")), "A");

    ASSERT_TRUE(storage::Delete(PathOf("c")).Ok());
    EXPECT_FALSE(storage::Exists(PathOf("c")));
    // Deleting a file that is already gone is reported as an error, not passed over as done.
    EXPECT_NE(storage::Delete(PathOf("c")).error.find("No such file"), std::string::npos);
}

}  // namespace
