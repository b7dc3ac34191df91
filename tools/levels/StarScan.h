#pragma once
#include <filesystem>
#include <ostream>
#include <vector>

#include <glm/glm.hpp>

#include "tools/levels/WorkerPool.h"

namespace Ondrel::Tools {

// Where a level's stars could hang: fills the drag area with star-sized probes, plays the stored
// line (as stored and jittered by 3 cm) and the line that drops every piece from the top at its
// tip, and lists for each star the nearest places that the stored line reaches in (nearly) every
// run and the top line never does, with what reaches them.
// `line`, when not empty, stands in for the stored line's drops.
int ScanStars(WorkerPool& pool, int level, const std::filesystem::path& contentRoot, std::ostream& out,
              const std::vector<glm::vec2>& line = {});

}  // namespace Ondrel::Tools
