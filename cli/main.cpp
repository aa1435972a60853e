// tessarine-cli: the text-art conversion from the command line.

#include "cli/options.h"
#include "cli/run.h"

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::setlocale(LC_CTYPE, "");   // display widths of the strings, for --columns
    static char outBuffer[1 << 16];
    std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return tessarine::cli::Main(tessarine::cli::ParseCommandLine(arguments), stdout, stderr);
}
