#pragma once
// The real `word-duel` binary run as a player runs it: arguments, standard input, extra environment,
// its exit status and what it printed. WORD_DUEL_DATA_DIR of the test's own environment is left
// out, so that every run names its data directory; WORD_DUEL_CONTENT is passed on, so that the game
// reads the content the tests read.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace testing_support {

struct Finished {
    int exitCode = -1;
    std::string out;
    std::string err;

    /// The lines of standard error.
    int ErrorLines() const { return static_cast<int>(std::count(err.begin(), err.end(), '\n')); }
};

class WordDuelProcess {
public:
    /// Runs in `folder` (which keeps the run's input and output files).
    explicit WordDuelProcess(std::filesystem::path folder, std::string binary = WORD_DUEL_BINARY)
        : _folder(std::move(folder)), _binary(std::move(binary)) {}

    /// Starts the binary with its output going to files (or nowhere); returns its pid.
    pid_t Start(const std::vector<std::string>& arguments, const std::string& input = {},
                const std::vector<std::string>& extraEnv = {}, bool quiet = false) const {
        std::vector<std::string> args = {_binary};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        std::vector<std::string> env = Environment(extraEnv);
        std::vector<char*> envp;
        for (std::string& entry : env) envp.push_back(entry.data());
        envp.push_back(nullptr);

        std::ofstream(_folder / "stdin") << input;
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        const std::string in = (_folder / "stdin").string();
        const std::string out = quiet ? "/dev/null" : (_folder / "stdout").string();
        const std::string err = quiet ? "/dev/null" : (_folder / "stderr").string();
        posix_spawn_file_actions_addopen(&files, 0, in.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = -1;
        if (posix_spawn(&pid, _binary.c_str(), &files, nullptr, argv.data(), envp.data()) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&files);
        return pid;
    }

    /// Runs the binary to its end.
    Finished Run(const std::vector<std::string>& arguments, const std::string& input = {},
                 const std::vector<std::string>& extraEnv = {}) const {
        const pid_t pid = Start(arguments, input, extraEnv);
        if (pid < 0)
            return {-1, {}, "could not start " + _binary};
        int status = 0;
        waitpid(pid, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Contents(_folder / "stdout"),
                Contents(_folder / "stderr")};
    }

    static std::string Contents(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    /// The environment without WORD_DUEL_DATA_DIR, plus `extra`, whose entries replace the
    /// environment's own of the same names; an entry without '=' ("HOME") leaves that variable out.
    static std::vector<std::string> Environment(const std::vector<std::string>& extra) {
        const auto replaced = [&](std::string_view entry) {
            const std::string_view name = entry.substr(0, entry.find('=') + 1);
            return std::any_of(extra.begin(), extra.end(), [&](const std::string& other) {
                return other.rfind(name, 0) == 0 || other + "=" == name;
            });
        };
        std::vector<std::string> env;
        for (char** entry = environ; *entry; ++entry) {
            const std::string_view text(*entry);
            if (text.rfind("WORD_DUEL_DATA_DIR=", 0) != 0 && !replaced(text))
                env.emplace_back(text);
        }
        std::copy_if(extra.begin(), extra.end(), std::back_inserter(env),
                     [](const std::string& entry) { return entry.find('=') != std::string::npos; });
        return env;
    }

    std::filesystem::path _folder;
    std::string _binary;
};

}  // namespace testing_support
