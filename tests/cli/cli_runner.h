#pragma once
// Runs the built tessarine-cli as a user does: exactly these arguments (no shell
// in between), standard input from a file (or nothing), and collects standard
// output, standard error and the exit status.

#include "support/temp_dir.h"
#include "support/write_targets.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <csignal>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tessarine::test_support {

struct CliRun {
    int status = -1;
    int signal = 0;   // the signal that ended the program, if one did
    std::string out;
    std::string err;
};

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct CliInput {
    std::optional<std::string> standardInput = std::nullopt;   // a file's path; default: /dev/null
    std::optional<std::string> locale = std::nullopt;          // LC_ALL for the run
    std::optional<std::string> columns = std::nullopt;         // COLUMNS for the run; unset otherwise
    bool unprivileged = false;         // as an ordinary user (the tests may run as root)
    rlim_t sizeLimit = 0;              // a file size limit (SIGXFSZ ignored); 0: none
    rlim_t addressLimit = 0;           // an address-space limit in bytes; 0: none
    std::string stdoutPath = {};       // standard output opened on this file instead
    bool stdoutClosedPipe = false;     // standard output a pipe whose reader has gone
};

// What the program writes on standard error when `picture` fails with `message`
// (as the error box shows it).
inline std::string FailureLine(const std::string& picture, const std::string& message) {
    return "tessarine-cli: " + (picture == "-" ? std::string("standard input") : picture) + ": " + message + "\n";
}

// Runs the program in `folder`.
inline CliRun RunCli(const TempDir& folder, const std::vector<std::string>& args, const CliInput& input = {}) {
    const std::string outPath = folder.file(".stdout");
    const std::string errPath = folder.file(".stderr");
    std::vector<char*> argv;
    std::string program = TESSARINE_CLI_PATH;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string inPath = input.standardInput.value_or("/dev/null");
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(folder.path().c_str()) != 0) ::_exit(126);
        const int in = ::open(inPath.c_str(), O_RDONLY);
        int out = ::open(input.stdoutPath.empty() ? outPath.c_str() : input.stdoutPath.c_str(),
                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (input.stdoutClosedPipe) {
            int ends[2];
            if (::pipe(ends) != 0) ::_exit(126);
            ::close(ends[0]);
            out = ends[1];
        }
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (input.locale) ::setenv("LC_ALL", input.locale->c_str(), 1);
        // A COLUMNS the test run inherits would fit the text to it.
        if (input.columns) ::setenv("COLUMNS", input.columns->c_str(), 1);
        else ::unsetenv("COLUMNS");
        if (input.sizeLimit != 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{input.sizeLimit, input.sizeLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
        }
        if (input.addressLimit != 0) {
            const rlimit limit{input.addressLimit, input.addressLimit};
            if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(126);
        }
        // The program is opened before rights are dropped: the build folder may lie
        // in a folder that only its owner can enter (a fresh clone under mktemp -d).
        const int program = ::open(argv[0], O_PATH | O_CLOEXEC);
        if (program < 0) ::_exit(127);
        if (input.unprivileged && !DropAdministratorRights()) ::_exit(126);
        ::fexecve(program, argv.data(), environ);
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    CliRun r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    r.out = Slurp(outPath);
    r.err = Slurp(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return r;
}

}  // namespace tessarine::test_support
