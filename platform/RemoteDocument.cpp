/*
 * Parses a JSON text into a flat map from member name to text, and reports a syntax error or a
 * wrong top-level type as std::runtime_error.
 */
#include "platform/RemoteDocument.h"

#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/json/JsonText.h"

namespace Ondrel::Platform {

std::map<std::string, std::string> ParseRemoteDocument(std::string_view body) {
    nlohmann::json doc;
    try {
        doc = Engine::JsonText::Parse(body);
    } catch (const Engine::JsonTextError& e) {
        throw std::runtime_error(fmt::format("remote config: the document is not JSON: {}", e.what()));
    }
    if (!doc.is_object()) throw std::runtime_error("remote config: the document is not a JSON object");
    std::map<std::string, std::string> values;
    // The string "5" and the number 5 both give the text 5, and a null member gives the text null.
    for (auto& [key, value] : doc.items()) values[key] = value.is_string() ? value.get<std::string>() : value.dump();
    return values;
}

}  // namespace Ondrel::Platform
