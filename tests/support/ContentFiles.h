#pragma once
// A fixture for tests of content checks: a fresh folder to write content files into, a fresh process
// state around each case, and the message that a load is refused with.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <utility>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/core/ProcessState.h"
#include "game/scriptable/LanguagePack.h"
#include "support/TempDir.h"

namespace testing_support {

class ContentFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ResetProcessState();
        dir = MakeTempDir("word-duel-content");
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        engine::ResetProcessState();
    }

    /// Writes the bytes as they are to a file in the test's folder; returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::filesystem::path path = dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    /// The message of the ContentError that `load` throws, or a note that it threw none.
    template <class Load>
    static std::string ErrorOf(Load&& load) {
        try {
            load();
        } catch (const tarvel::Scriptable::ContentError& error) {
            return error.what();
        }
        return "<no ContentError>";
    }

    /// Starts the real game binary headless on the content under `contentRoot` (and Play, as a
    /// player would) and returns its exit status and what it wrote to stderr.
    std::pair<int, std::string> StartGameOn(const std::filesystem::path& contentRoot) const {
        const std::string script = Write("script.txt", "click PlayButton\nwait 3\n");
        const std::filesystem::path err = dir / "stderr.txt";
        const std::string command = "WORD_DUEL_CONTENT='" + contentRoot.string() + "' '" + WORD_DUEL_BINARY +
                                    "' --headless --script '" + script + "' --data-dir '" +
                                    (dir / "data").string() + "' >/dev/null 2>'" + err.string() + "'";
        const int status = std::system(command.c_str());
        std::stringstream text;
        text << std::ifstream(err).rdbuf();
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
    }

    std::filesystem::path dir;
};

}  // namespace testing_support
