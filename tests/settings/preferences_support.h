#pragma once
// The preferences record as readable text in test failures, the record the game starts from, and a
// file written from any record.

#include <filesystem>
#include <ostream>

#include "src/settings/preferences.h"

namespace kesh::settings {

void PrintTo(const Preferences &record, std::ostream *out);

}  // namespace kesh::settings

namespace kesh::test {

// The defaults the settings service reads the file over: the record's own, with the default bindings.
settings::Preferences default_preferences();

// Replaces the file at `path` with the file of `record`, through a store that believes it holds
// something else; true when written.
bool write_preferences(const std::filesystem::path &path, const settings::Preferences &record);

}  // namespace kesh::test
