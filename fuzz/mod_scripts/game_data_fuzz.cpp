// Any bytes handed as a string to kesh.scenes.read, kesh.scenes.facts, kesh.items.record and kesh.text inside
// a sandbox of either edition, with no disc folder: each call returns tables, or nil and a text, or raises a
// Lua error that the script catches; the sandbox always starts and the host never crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "src/mods/api/script_interface.h"
#include "tests/support/scripted_mod.h"

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

constexpr size_t kLongest = 1 << 14;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0 || size > kLongest) return 0;
    static const bool added = [] {
        kesh::test::add_test_script_api();
        kesh::mods::add_script_interface();
        return true;
    }();
    (void)added;
    std::string hex;
    static constexpr char kHex[] = "0123456789abcdef";
    for (size_t i = 1; i < size; ++i) {
        hex += kHex[data[i] >> 4];
        hex += kHex[data[i] & 15];
    }
    const std::string script =
        "local b = ('" + hex + "'):gsub('..', function(h) return string.char(tonumber(h, 16)) end)\n"
        "local results = {}\n"
        "for _, call in ipairs({\n"
        "  function() return kesh.scenes.read(b) end, function() return kesh.scenes.facts(b) end,\n"
        "  function() return kesh.items.record(b, #b % 7) end, function() return kesh.text(b) end,\n"
        "  function() return kesh.text(b, #b // 3, #b // 2) end,\n"
        "}) do\n"
        "  local ok, first, second = pcall(call)\n"
        "  assert(ok and (first ~= nil or type(second) == 'string') or not ok and first ~= nil)\n"
        "  results[#results + 1] = ok\n"
        "end\n"
        "kesh.note(#results)\n";
    kesh::test::MemoryModFiles files;
    std::string error;
    kesh::test::script_notes().clear();
    const auto mod = kesh::test::ScriptedMod("fuzz")
                         .game((data[0] & 1) != 0 ? "SLPS-03382" : "SLUS-04417")
                         .script("main.lua", script)
                         .start(files, error);
    require(mod != nullptr);
    require(kesh::test::script_notes().size() == 1 && kesh::test::script_notes()[0] == "5");
    return 0;
}
