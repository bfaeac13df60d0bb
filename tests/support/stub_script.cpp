/*
 * Writes the script, then replaces its whole mode with the owner's three bits, leaving group and
 * others none.
 */
#include "tests/support/stub_script.h"

#include <string>

#include "tests/support/bytes.h"

namespace kesh::test {

void write_stub_script(const std::filesystem::path &path, std::string_view body) {
    write_file(path, "#!/bin/sh\n" + std::string(body));
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
}

}  // namespace kesh::test
