#pragma once
// tessarine-cli's one job: load, set the depth, generate, write. The engine does
// the work; this adds only where the bytes go.

#include "options.h"

#include <cstdio>

namespace tessarine::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitBadUsage = 2;

// Runs the conversion. On a failure nothing reaches `out` and no file is left
// behind; the message goes to `err` as the error box would show it.
int Convert(const Options& options, std::FILE* out, std::FILE* err);

// The whole program for a parsed command line.
int Main(const ParsedCommandLine& commandLine, std::FILE* out, std::FILE* err);

}  // namespace tessarine::cli
