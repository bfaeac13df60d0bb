#pragma once
// An event-script section read on its own: the section's bytes placed after a few bytes of their own, the
// header's section 1 set to exactly their size, and the record released at the end.

#include "src/data/event_scripts.h"
#include "tests/support/bytes.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace kesh::test {

class EventRead {
public:
    static constexpr uint32_t kStart = 8;  // the section's file offset

    explicit EventRead(const Bytes &section) : file_(ByteWriter().fill(kStart, 0xEE).bytes(section).take()) {
        header_.file_size = static_cast<uint32_t>(file_.size());
        header_.sections[KESH_SCENE_EVENT_SCRIPTS] = {kStart, header_.file_size};
        const char *e = kesh_event_scripts_read(file_.data(), &header_, &scripts_);
        error_ = e == nullptr ? "ok" : e;
    }
    ~EventRead() { kesh_event_scripts_free(&scripts_); }
    EventRead(const EventRead &) = delete;
    EventRead &operator=(const EventRead &) = delete;

    const std::string &error() const { return error_; }
    const KeshEventScripts &scripts() const { return scripts_; }
    // The instruction at section offset `at`; fails the test when there is none.
    const KeshEventInstruction &at(uint32_t relative) const {
        const int64_t i = kesh_event_instruction_at(&scripts_, kStart + relative);
        if (i < 0) throw std::out_of_range("no instruction at " + std::to_string(relative));
        return scripts_.instructions[i];
    }
    std::vector<KeshEventOperand> operands(const KeshEventInstruction &ins) const {
        return {scripts_.operands + ins.first_operand, scripts_.operands + ins.first_operand + ins.operand_count};
    }
    std::vector<KeshEventSuccessor> successors(const KeshEventInstruction &ins) const {
        return {scripts_.successors + ins.first_successor, scripts_.successors + ins.first_successor + ins.successor_count};
    }
    // Each diagnostic as "reason@relative offset".
    std::vector<std::string> diagnostics() const {
        std::vector<std::string> out;
        for (uint32_t i = 0; i < scripts_.diagnostic_count; ++i) {
            out.push_back(std::string(scripts_.diagnostics[i].reason) + "@" +
                          std::to_string(scripts_.diagnostics[i].offset - kStart));
        }
        return out;
    }

private:
    Bytes file_;
    KeshSceneHeader header_{};
    KeshEventScripts scripts_{};
    std::string error_;
};

}  // namespace kesh::test
