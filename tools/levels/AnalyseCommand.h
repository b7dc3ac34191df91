#pragma once
#include <filesystem>

namespace Ondrel::Tools {

// The "analyse" and "solve" commands of ondrel-levels: argv[1] names which.
int AnalyseCommand(int argc, char** argv, const std::filesystem::path& defaultContent);

// How they are used, for the tool's usage text.
extern const char* const AnalyseUsage;

}  // namespace Ondrel::Tools
