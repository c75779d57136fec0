// The game installed into a prefix and taken out again as `./dev install` and `./dev uninstall` do
// it (tools/install.sh): what any number of installs made goes, and nothing else.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "support/TempDir.h"
#include "support/WordDuelProcess.h"

namespace {

namespace fs = std::filesystem;

class InstallTest : public ::testing::Test {
protected:
    void SetUp() override { root = testing_support::MakeTempDir("word-duel-install"); }
    void TearDown() override { fs::remove_all(root); }

    /// Runs tools/install.sh with `arguments`; its status, its output in root/install.txt.
    int Script(const std::string& arguments) const {
        const std::string command = "'" + std::string(WORD_DUEL_TEST_SOURCE_DIR) + "/../tools/install.sh' " +
                                    arguments + " > '" + (root / "install.txt").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int Install(const fs::path& prefix) const {
        return Script("install '" + std::string(WORD_DUEL_BUILD_DIR) + "' '" + prefix.string() + "'");
    }
    int Uninstall(const fs::path& prefix) const { return Script("uninstall '" + prefix.string() + "'"); }
    std::string Output() const { return testing_support::WordDuelProcess::Contents(root / "install.txt"); }

    /// Every file and folder under `folder`, by its path from `folder`; folders end in '/'.
    static std::set<std::string> Tree(const fs::path& folder) {
        std::set<std::string> entries;
        if (!fs::exists(folder))
            return entries;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
            entries.insert(fs::relative(entry.path(), folder).string() + (entry.is_directory() ? "/" : ""));
        return entries;
    }

    fs::path root;
};

TEST_F(InstallTest, TwoInstallsThenUninstallLeaveThePrefixAsItWas) {
    // A prefix in use: another program's files, and folders the game installs into, one empty.
    const fs::path prefix = root / "prefix";
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share/applications");
    fs::create_directories(prefix / "share/man/man6");
    std::ofstream(prefix / "bin/other") << "another program";
    std::ofstream(prefix / "share/applications/org.example.Other.desktop") << "[Desktop Entry]\n";
    const std::set<std::string> before = Tree(prefix);

    ASSERT_EQ(Install(prefix), 0) << Output();
    const std::set<std::string> installed = Tree(prefix);
    ASSERT_EQ(Install(prefix), 0) << Output();
    EXPECT_EQ(Tree(prefix), installed) << "a second install adds nothing";
    for (const std::string& file :
         {std::string(WORD_DUEL_INSTALLED_BINARY),
          std::string(WORD_DUEL_INSTALLED_DATA) + "/content/LanguagePacks/English.json",
          std::string("share/applications/com.tarvel.WordDuel.desktop")})
        EXPECT_TRUE(installed.count(file)) << file;

    ASSERT_EQ(Uninstall(prefix), 0) << Output();
    EXPECT_EQ(Tree(prefix), before);
    EXPECT_EQ(testing_support::WordDuelProcess::Contents(prefix / "bin/other"), "another program");

    // Nothing is left to take out.
    EXPECT_EQ(Uninstall(prefix), 1);
    EXPECT_NE(Output().find("nothing to uninstall"), std::string::npos) << Output();
}

TEST_F(InstallTest, UninstallTakesOutTheFoldersAboveANewPrefixAndLeavesOthersFilesInPlace) {
    const fs::path prefix = root / "new" / "deep" / "prefix";
    ASSERT_EQ(Install(prefix), 0) << Output();
    ASSERT_EQ(Install(prefix), 0) << Output();
    // A file of the player's in a folder the install made, since.
    std::ofstream(prefix / "share/applications/mine.desktop") << "[Desktop Entry]\n";

    ASSERT_EQ(Uninstall(prefix), 0) << Output();
    const std::set<std::string> left = {"new/",
                                        "new/deep/",
                                        "new/deep/prefix/",
                                        "new/deep/prefix/share/",
                                        "new/deep/prefix/share/applications/",
                                        "new/deep/prefix/share/applications/mine.desktop"};
    std::set<std::string> tree = Tree(root);
    tree.erase("install.txt");
    EXPECT_EQ(tree, left);
}

}  // namespace

namespace {

/// The Debian package against the project: its version, and the packages its build needs.
TEST(DebianPackageTest, ItsVersionIsTheProjectsAndItsBuildNeedsWhatTheGamesBuildNeeds) {
    const std::filesystem::path source = std::filesystem::path(WORD_DUEL_TEST_SOURCE_DIR).parent_path();
    const std::string changelog = testing_support::WordDuelProcess::Contents(source / "debian/changelog");
    EXPECT_EQ(changelog.rfind(std::string("word-duel (") + WORD_DUEL_VERSION + ") ", 0), 0U)
        << changelog.substr(0, changelog.find('\n'));

    const std::string control = testing_support::WordDuelProcess::Contents(source / "debian/control");
    const std::size_t from = control.find("Build-Depends:");
    ASSERT_NE(from, std::string::npos);
    // The names alone: no versions, profiles or alternatives.
    std::set<std::string> buildDepends;
    std::istringstream entries(control.substr(from + 14, control.find("\nStandards-Version") - from - 14));
    for (std::string entry; std::getline(entries, entry, ',');) {
        std::istringstream words(entry);
        if (std::string name; words >> name)
            buildDepends.insert(name);
    }
    // `./dev install`'s packages, but for the compiler and build tool that debhelper brings.
    std::FILE* pipe = popen(("'" + (source / "dev").string() + "' packages").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string listed;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) listed.append(buffer, got);
    EXPECT_EQ(pclose(pipe), 0);
    std::istringstream packages(listed);
    int count = 0;
    for (std::string package; packages >> package; ++count) {
        if (package == "build-essential" || package == "ninja-build")
            continue;
        EXPECT_TRUE(buildDepends.count(package)) << package << " is not among debian/control's Build-Depends";
    }
    EXPECT_GT(count, 10) << listed;
}

}  // namespace
