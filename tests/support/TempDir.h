#pragma once
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace TestSupport {

// A new, empty folder of its own in the system's temporary folder, removed with everything in
// it when this goes. Unique per process and per instance, so suites that run in parallel, and
// tests of one suite, never share one.
class TempDir {
public:
    explicit TempDir(const std::string& label = "test") {
        std::string pattern = (std::filesystem::temp_directory_path() / ("ondrel-" + label + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder like " + pattern);
        _path = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return _path; }
    operator const std::filesystem::path&() const { return _path; }
    std::filesystem::path operator/(const std::filesystem::path& below) const { return _path / below; }

private:
    std::filesystem::path _path;
};

}  // namespace TestSupport
