#pragma once
// tessarine-cli's one job: load, set the depth, generate, write. The engine does
// the work; this adds only where the bytes go.

#include "options.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace tessarine::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitBadUsage = 2;
// Standard output's reader has gone (the program runs with SIGPIPE ignored, so
// a write fails with EPIPE instead): nothing is reported, and main() ends the
// program by SIGPIPE once Convert has left no file behind.
inline constexpr int kExitClosedPipe = -1;

// How messages and headers name a picture: "-" is "standard input".
std::string_view DisplayName(std::string_view picture);

// Converts one picture. Every output is written in full (files to temporary
// files, `header` and the text to `out`) before the files are put in place, so
// on a failure no file is left behind and nothing is written to `out`; one line
// goes to `err`: "tessarine-cli: NAME: " and the message as the error box shows it.
int Convert(const Options& options, const std::string& picture, std::string_view header, std::FILE* out,
            std::FILE* err);

// Converts every picture in turn; with several, each text follows a
// "==> NAME <==" line. A failure is reported and the rest still convert: the
// status is kExitFailure if any failed.
int ConvertAll(const Options& options, std::FILE* out, std::FILE* err);

// The whole program for a parsed command line.
int Main(const ParsedCommandLine& commandLine, std::FILE* out, std::FILE* err);

}  // namespace tessarine::cli
