// tessarine-cli: the text-art conversion from the command line.

#include "cli/options.h"
#include "cli/run.h"

#include <clocale>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::setlocale(LC_CTYPE, "");   // display widths of the strings, for --columns
    static char outBuffer[1 << 16];
    std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
    // A closed pipe shows as a failed write, so that the temporary files go
    // first; then the signal ends the program, as it ends other tools.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const int status = tessarine::cli::Main(tessarine::cli::ParseCommandLine(arguments), stdout, stderr);
    if (status == tessarine::cli::kExitClosedPipe) {
        std::signal(SIGPIPE, SIG_DFL);
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        sigprocmask(SIG_UNBLOCK, &pipe, nullptr);
        std::raise(SIGPIPE);
        return tessarine::cli::kExitFailure;   // only if the signal is blocked
    }
    return status;
}
