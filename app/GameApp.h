#pragma once
#include "app/CommandLine.h"

namespace Ondrel::App {

// Runs the game with the given options; returns the process exit code.
int RunGame(const Options& options);

}  // namespace Ondrel::App
