#pragma once
// tessarine-cli's one job: load, set the depth, generate, write. The engine does
// the work; this adds only where the bytes go.

#include "options.h"

#include <cstdio>

namespace tessarine::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitBadUsage = 2;
// Standard output's reader has gone (the program runs with SIGPIPE ignored, so
// a write fails with EPIPE instead): nothing is reported, and main() ends the
// program by SIGPIPE once Convert has left no file behind.
inline constexpr int kExitClosedPipe = -1;

// Runs the conversion. Every output is written in full (files to temporary
// files, the text to `out`) before the files are put in place, so on a failure
// no file is left behind; the message goes to `err` as the error box would show it.
int Convert(const Options& options, std::FILE* out, std::FILE* err);

// The whole program for a parsed command line.
int Main(const ParsedCommandLine& commandLine, std::FILE* out, std::FILE* err);

}  // namespace tessarine::cli
