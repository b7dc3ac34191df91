// The save store opened on a file of any bytes: it opens, keeps a damaged file aside or runs in
// memory, and every read and write after that answers without crashing.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/save/SaveStore.h"

namespace {

std::filesystem::path Scratch() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Shared memory where there is some: the store syncs every write.
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    static const fs::path dir = base / ("ondrel-fuzz-save-" + std::to_string(::getpid()));
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::Log::SetConsole(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    const fs::path dir = Scratch();
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / Engine::SaveStore::FileName;
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Engine::SaveStore::Options options;
    options.attempts = 1;
    options.busyTimeoutMs = 0;
    {
        Engine::SaveStore store(file, options);
        for (const std::string& key : store.Keys()) {
            store.Load<nlohmann::json>(key);
            store.Load<int64_t>(key);
            store.Load<double>(key);
            store.Load<bool>(key);
            store.Load<std::string>(key);
        }
        store.KeptAside();
        store.Save("Account", nlohmann::json{{"coin", 0}, {"guide", true}, {"saveLevels", nlohmann::json::array()}});
        store.Load<nlohmann::json>("Account");
        store.Delete("Account");
    }
    fs::remove_all(dir);
    return 0;
}
