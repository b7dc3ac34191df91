/*
 * Answers how many bytes a key still has to download, asking the catalog first and the disk
 * second. A key listed as remote returns its listed size even when the file is already on disk.
 */
#include "engine/assets/ContentCatalog.h"

#include <nlohmann/json.hpp>

#include "engine/assets/AssetKeys.h"
#include "engine/assets/ContentError.h"
#include "engine/assets/ContentReader.h"

namespace Engine {

int64_t ContentCatalog::DownloadSize(const std::string& key, const std::filesystem::path& root) {
    const std::filesystem::path file = AssetKeys::Resolve(key, root);
    std::error_code ec;
    // The error_code overload yields false where the other would throw, so a failed look at the
    // catalog counts as no catalog.
    if (std::filesystem::is_regular_file(root / FileName, ec)) {
        const nlohmann::json catalog = ContentReader::ReadJson(FileName, root);
        if (!catalog.is_object()) throw ContentError(FileName, "/", "expected an object {\"remote\": {key: bytes}}");
        if (auto remote = catalog.find("remote"); remote != catalog.end()) {
            if (!remote->is_object()) throw ContentError(FileName, "/remote", "expected an object of key -> bytes");
            if (auto entry = remote->find(key); entry != remote->end()) {
                // An unsigned number above the int64_t range turns negative in get, so this test
                // refuses it too.
                if (!entry->is_number_integer() || entry->get<int64_t>() < 0)
                    throw ContentError(FileName, "/remote/" + key, "expected a byte count (a whole number >= 0)");
                return entry->get<int64_t>();
            }
        }
    }
    if (std::filesystem::is_regular_file(file, ec)) return 0;
    throw ContentError(key, "", "unknown asset key: no such file and not in the content catalog");
}

}  // namespace Engine
