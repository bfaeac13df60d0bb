// Any bytes as an event-script section, or as a mutation of an assembled one (the first byte chooses): the
// read fails only on the directory, every diagnostic is one of the reader's reasons, and the record keeps its
// promises (sorted instructions inside the section, ranges inside the shared arrays, resolved targets on
// instruction starts, undecoded spans off every instruction, reach within the instructions).
#include "src/data/event_scripts.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

// Two scripts: the chest initializer with a return, and a script with a switch, a call, branches, a pair
// destination, an extended instruction, a misc command and an indexed jump.
constexpr uint8_t kAssembled[] = {
    0x04, 0x00, 0x1D, 0x00,
    0x40, 0x84, 0x20, 0xC0, 0x0C, 0x01, 0x02, 0xFF, 0x10, 0x00, 0x08, 0x40, 0x40, 0xE0,
    0x0C, 0x01, 0x02, 0xFF, 0x10, 0x00, 0x09, 0x40, 0x50, 0xE0, 0x00,
    0x09, 0x01, 0x05, 0x01, 0x0C, 0x00, 0x02, 0x0E, 0x00, 0xFF, 0x00, 0x00,
    0x02, 0x0A, 0x00, 0x04, 0x03, 0x00, 0x05, 0xFD, 0xFF, 0x00,
    0x52, 0x35, 0x00, 0x80, 0x10, 0x00, 0x85, 0x31, 0x00, 0x01, 0x00, 0x02, 0x03, 0x00, 0x00,
    0x44, 0x00, 0x13, 0x02, 0x0E, 0x10, 0x00, 0x01, 0x00, 0x00,
};

constexpr uint32_t kStart = 16;

bool known(const char *reason) {
    for (const char *r : {"truncated_operands", "rejected_opcode", "unknown_opcode", "target_outside_code",
                          "target_inside_instruction", "overlapping_instruction"}) {
        if (std::strcmp(reason, r) == 0) return true;
    }
    return std::strncmp(reason, "unknown_operand_type_0x", 23) == 0;
}

void check(const std::vector<uint8_t> &file, const KeshSceneHeader &header) {
    KeshEventScripts s{};
    const char *error = kesh_event_scripts_read(file.data(), &header, &s);
    if (error != nullptr) {
        require(std::strcmp(error, "truncated event-script directory") == 0 ||
                std::strcmp(error, "invalid event-script directory size") == 0);
        require(s.instruction_count == 0 && s.entry_count == 0);
        kesh_event_scripts_free(&s);
        return;
    }
    const uint64_t start = s.offset;
    const uint64_t end = start + s.size;
    for (uint32_t i = 0; i < s.instruction_count; ++i) {
        const KeshEventInstruction &ins = s.instructions[i];
        require(ins.offset >= start + s.directory_size && ins.offset + uint64_t{ins.size} <= end && ins.size > 0);
        require(i == 0 || s.instructions[i - 1].offset + s.instructions[i - 1].size <= ins.offset);
        require(uint64_t{ins.first_operand} + ins.operand_count <= s.operand_count);
        require(uint64_t{ins.first_case} + ins.case_count <= s.case_count);
        require(uint64_t{ins.first_successor} + ins.successor_count <= s.successor_count);
        require(ins.command != nullptr);
        for (uint32_t k = 0; k < ins.operand_count; ++k) {
            const KeshEventOperand &o = s.operands[ins.first_operand + k];
            require(o.name != nullptr && kesh_operand_encoding_name(o.encoding) != nullptr);
            require(o.offset >= ins.offset && o.offset + uint64_t{o.size} <= ins.offset + uint64_t{ins.size});
        }
    }
    for (uint32_t i = 0; i < s.successor_count; ++i) {
        const KeshEventSuccessor &x = s.successors[i];
        require(kesh_successor_kind_name(x.kind) != nullptr);
        if (x.has_target != 0 && x.resolved != 0) require(kesh_event_instruction_at(&s, static_cast<uint32_t>(x.target)) >= 0);
    }
    for (uint32_t i = 0; i < s.diagnostic_count; ++i) require(known(s.diagnostics[i].reason));
    for (uint32_t i = 0; i < s.undecoded_count; ++i) {
        const KeshEventSpan &span = s.undecoded[i];
        require(span.size > 0 && span.offset >= start && span.offset + uint64_t{span.size} <= end);
        const int64_t at = kesh_event_instruction_at(&s, span.offset);
        require(at < 0);
    }
    for (uint32_t i = 1; i < s.variable_count; ++i) require(s.variables[i - 1] < s.variables[i]);
    std::vector<uint8_t> reached(s.instruction_count + 1);
    std::vector<uint32_t> stack(s.instruction_count + 1);
    for (uint32_t e = 0; e <= s.entry_count; ++e) {
        require(kesh_event_reach(&s, e, reached.data(), stack.data()) <= s.instruction_count);
    }
    kesh_event_scripts_free(&s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    std::vector<uint8_t> file(kStart, 0xEE);
    if (data[0] % 2 == 0) {
        file.insert(file.end(), data + 1, data + size);
    } else {
        // The assembled section with the input's bytes laid over it, each pair an offset and a byte.
        std::vector<uint8_t> section(std::begin(kAssembled), std::end(kAssembled));
        for (size_t i = 1; i + 1 < size; i += 2) section[data[i] % section.size()] = data[i + 1];
        file.insert(file.end(), section.begin(), section.end());
    }
    KeshSceneHeader header{};
    header.file_size = static_cast<uint32_t>(file.size());
    header.sections[KESH_SCENE_EVENT_SCRIPTS] = {kStart, header.file_size};
    check(file, header);
    return 0;
}
