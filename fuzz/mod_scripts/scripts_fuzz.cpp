// Any bytes as a mod's script, with 100 ticks (100,000 instructions) of its budget left: the start always
// returns, a sandbox or a failure with its text, and the next sandbox starts as usual.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/support/scripted_mod.h"

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    kesh::test::MemoryModFiles files;
    std::string error;
    // The bytes are a module, so that host steps can spend all but 100 ticks of the call first.
    const auto mod = kesh::test::ScriptedMod("fuzz")
                         .file("scripts/input.lua", std::string(reinterpret_cast<const char *>(data), size))
                         .script("main.lua", "kesh.burn(9900000) require('input')")
                         .start(files, error);
    require(mod != nullptr || !error.empty());
    return 0;
}
