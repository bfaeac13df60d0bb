/*
 * Loads a JSON file in two steps, reading then parsing, and either failure ends in an empty
 * result.
 */
#include "launcher/core/disc/json_file.h"

#include "launcher/core/common/atomic_file.h"

namespace kesh::launcher {

std::optional<Json> read_json_file(const std::filesystem::path &path, std::string *error) {
    const std::optional<std::string> text = AtomicFile::read(path, error);
    if (!text) {
        return std::nullopt;
    }
    // Parser messages are collected locally, so the file name can be put in front and a null
    // `error` needs no special case.
    std::string message;
    std::optional<Json> document = Json::parse(*text, &message);
    if (!document && error != nullptr) {
        *error = path.filename().string() + ": " + message;
    }
    return document;
}

std::string text_member(const Json &object, std::string_view key) {
    const Json *member = object.find(key);
    return member != nullptr ? member->as_string() : std::string();
}

}  // namespace kesh::launcher
