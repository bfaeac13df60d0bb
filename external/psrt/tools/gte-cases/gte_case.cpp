/*
 * Turns one JSON line into a register case, replays it on the coprocessor model and reports each
 * register that ends up different. parse_case fills a GteCase, command_defined tells whether its
 * command has an operation, and run_case loads, executes and compares. The register calls take no
 * state object, so cases share the model's registers and must run one at a time.
 */
#include "external/psrt/tools/gte-cases/gte_case.h"

#include <optional>
#include <utility>

#include "launcher/core/common/json.h"
#include "psrt/gte.h"

namespace psrt::gte_cases {

namespace {

// Indexed like `before` and `after`, so the order matters: the first four rows name data
// registers, the last four control registers.
constexpr std::array<const char *, kRegisterCount> kRegisterNames = {
    "VXY0",   "VZ0",    "VXY1",   "VZ1",    "VXY2",   "VZ2",    "RGBC",   "OTZ",
    "IR0",    "IR1",    "IR2",    "IR3",    "SXY0",   "SXY1",   "SXY2",   "SXYP",
    "SZ0",    "SZ1",    "SZ2",    "SZ3",    "RGB0",   "RGB1",   "RGB2",   "RES1",
    "MAC0",   "MAC1",   "MAC2",   "MAC3",   "IRGB",   "ORGB",   "LZCS",   "LZCR",
    "R11R12", "R13R21", "R22R23", "R31R32", "R33",    "TRX",    "TRY",    "TRZ",
    "L11L12", "L13L21", "L22L23", "L31L32", "L33",    "RBK",    "GBK",    "BBK",
    "LR1LR2", "LR3LG1", "LG2LG3", "LB1LB2", "LB3",    "RFC",    "GFC",    "BFC",
    "OFX",    "OFY",    "H",      "DQA",    "DQB",    "ZSF3",   "ZSF4",   "FLAG",
};

// A 32-bit word: an integer from -2^31 to 2^32 - 1, kept as its bit pattern.
bool read_word(const kesh::launcher::Json &value, uint32_t &out) {
    if (value.type() != kesh::launcher::Json::Type::Integer) {
        return false;
    }
    const int64_t v = value.as_int(0);
    // Checked in 64 bits before the cast, which would otherwise wrap 4294967296 to 0 and accept
    // it. -1 passes and becomes 0xFFFFFFFF.
    if (v < -0x8000'0000LL || v > 0xFFFF'FFFFLL) {
        return false;
    }
    out = static_cast<uint32_t>(v);
    return true;
}

// A null `value` is a missing key. The size check keeps the indexing below within the array.
bool read_registers(const kesh::launcher::Json *value, std::array<uint32_t, kRegisterCount> &out) {
    if (value == nullptr || value->type() != kesh::launcher::Json::Type::Array ||
        value->as_array().size() != kRegisterCount) {
        return false;
    }
    for (size_t i = 0; i < kRegisterCount; ++i) {
        if (!read_word(value->as_array()[i], out[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

// On failure `out` may be partly filled: a bad "after" is found once the command and `before` are
// already stored.
bool parse_case(std::string_view line, GteCase &out, std::string &error) {
    std::string why;
    const std::optional<kesh::launcher::Json> doc = kesh::launcher::Json::parse(line, &why);
    if (!doc) {
        error = "not JSON: " + why;
        return false;
    }
    if (doc->type() != kesh::launcher::Json::Type::Object) {
        error = "expected an object";
        return false;
    }
    const kesh::launcher::Json *command = doc->find("command");
    if (command == nullptr || !read_word(*command, out.command)) {
        error = "\"command\" must be a 32-bit integer";
        return false;
    }
    for (const auto &[name, regs] : {std::pair{"before", &out.before}, std::pair{"after", &out.after}}) {
        if (!read_registers(doc->find(name), *regs)) {
            error = std::string("\"") + name + "\" must be 64 32-bit integers";
            return false;
        }
    }
    return true;
}

// Only the opcode bits pick the table entry, so the command's other fields have no effect here.
bool command_defined(uint32_t command) {
    return psrt::gte::gte_ops[command & GteCommandWord::kOpcodeMask] != &psrt::gte::NOOP;
}

std::vector<RegisterDiff> run_case(const GteCase &c) {
    for (uint32_t i = 0; i < 32; ++i) {
        Psrt_GteDataWrite(i, c.before[i]);
    }
    // Control registers sit in the upper half: before[33] goes to control register 1.
    for (uint32_t i = 0; i < 32; ++i) {
        Psrt_GteCtrlWrite(i, c.before[32 + i]);
    }
    Psrt_GteCommand(c.command);
    std::vector<RegisterDiff> diffs;
    for (uint32_t i = 0; i < kRegisterCount; ++i) {
        const uint32_t got = i < 32 ? Psrt_GteDataRead(i) : Psrt_GteCtrlRead(i - 32);
        if (got != c.after[i]) {
            diffs.push_back({i, c.after[i], got});
        }
    }
    return diffs;
}

// Index 36 gives "R33 (control 4)"; an index past the table gets a plain number instead of a name.
std::string register_label(size_t index) {
    if (index >= kRegisterCount) {
        return "register " + std::to_string(index);
    }
    return std::string(kRegisterNames[index]) + (index < 32 ? " (data " : " (control ") + std::to_string(index % 32) +
           ")";
}

}  // namespace psrt::gte_cases
