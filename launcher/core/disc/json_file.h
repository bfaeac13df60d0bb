#pragma once
// The data files of the launcher (the edition catalogue, file lists, snapshots) read whole and parsed.

#include <filesystem>
#include <optional>
#include <string>

#include "launcher/core/common/json.h"

namespace kesh::launcher {

// The parsed document, or nothing with a message in `*error` when `error` is not null: the whole-file
// reader's message, or the file's name (never its folders), ": " and the parser's message.
std::optional<Json> read_json_file(const std::filesystem::path &path, std::string *error);

// The member's text; empty when it is absent or not a string.
std::string text_member(const Json &object, std::string_view key);

}  // namespace kesh::launcher
