#include "external/psrt/tools/gte-cases/gte_case.h"

#include <algorithm>

#include "psrt/gte.h"

namespace psrt::gte_cases {

namespace {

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

// A reader for the one shape these lines have: a flat object whose values are integers or arrays of
// integers. Anything else is an error, not a guess.
class LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text) {}

    bool fail(std::string &error, const std::string &what) {
        error = what + " at column " + std::to_string(pos_ + 1);
        return false;
    }

    void skip_space() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r')) {
            ++pos_;
        }
    }

    bool take(char c) {
        skip_space();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    bool peek(char c) {
        skip_space();
        return pos_ < text_.size() && text_[pos_] == c;
    }

    bool at_end() {
        skip_space();
        return pos_ == text_.size();
    }

    // A key: plain characters only, no escapes.
    bool key(std::string &out) {
        if (!take('"')) {
            return false;
        }
        const size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != '"' && text_[pos_] != '\\') {
            ++pos_;
        }
        if (pos_ == text_.size() || text_[pos_] != '"') {
            return false;
        }
        out.assign(text_.substr(start, pos_ - start));
        ++pos_;
        return true;
    }

    // An integer from -2^31 to 2^32 - 1, kept as its 32-bit pattern.
    bool word(uint32_t &out) {
        skip_space();
        const bool negative = pos_ < text_.size() && text_[pos_] == '-';
        if (negative) {
            ++pos_;
        }
        const size_t start = pos_;
        uint64_t value = 0;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            value = value * 10 + static_cast<uint64_t>(text_[pos_] - '0');
            if (value > (negative ? 0x8000'0000ull : 0xFFFF'FFFFull)) {
                return false;
            }
            ++pos_;
        }
        if (pos_ == start || (pos_ < text_.size() && (text_[pos_] == '.' || text_[pos_] == 'e' || text_[pos_] == 'E'))) {
            return false;
        }
        out = negative ? static_cast<uint32_t>(0 - value) : static_cast<uint32_t>(value);
        return true;
    }

    bool words(std::vector<uint32_t> &out) {
        if (take(']')) {
            return true;
        }
        do {
            uint32_t w = 0;
            if (out.size() == kRegisterCount || !word(w)) {
                return false;
            }
            out.push_back(w);
        } while (take(','));
        return take(']');
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

}  // namespace

bool parse_case(std::string_view line, GteCase &out, std::string &error) {
    LineReader r(line);
    if (!r.take('{')) {
        return r.fail(error, "expected an object");
    }
    bool have_command = false, have_before = false, have_after = false;
    if (!r.take('}')) {
        do {
            std::string name;
            if (!r.key(name) || !r.take(':')) {
                return r.fail(error, "expected a key and ':'");
            }
            if (r.take('[')) {
                std::vector<uint32_t> values;
                if (!r.words(values)) {
                    return r.fail(error, "\"" + name + "\": expected at most 64 integer words");
                }
                const bool is_before = name == "before";
                if (is_before || name == "after") {
                    bool &seen = is_before ? have_before : have_after;
                    if (seen || values.size() != kRegisterCount) {
                        return r.fail(error, "\"" + name + "\" must appear once with 64 words");
                    }
                    std::copy(values.begin(), values.end(), (is_before ? out.before : out.after).begin());
                    seen = true;
                }
            } else {
                uint32_t value = 0;
                if (!r.word(value)) {
                    return r.fail(error, "\"" + name + "\": expected a 32-bit integer");
                }
                if (name == "command") {
                    if (have_command) {
                        return r.fail(error, "\"command\" appears twice");
                    }
                    out.command = value;
                    have_command = true;
                }
            }
        } while (r.take(','));
        if (!r.take('}')) {
            return r.fail(error, "expected ',' or '}'");
        }
    }
    if (!r.at_end()) {
        return r.fail(error, "text after the object");
    }
    if (!have_command || !have_before || !have_after) {
        error = "the case needs \"command\", \"before\" and \"after\"";
        return false;
    }
    return true;
}

bool command_defined(uint32_t command) {
    return psrt::gte::gte_ops[command & GteCommandWord::kOpcodeMask] != &psrt::gte::NOOP;
}

std::vector<RegisterDiff> run_case(const GteCase &c) {
    for (uint32_t i = 0; i < 32; ++i) {
        Psrt_GteDataWrite(i, c.before[i]);
    }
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

std::string register_label(size_t index) {
    if (index >= kRegisterCount) {
        return "register " + std::to_string(index);
    }
    return std::string(kRegisterNames[index]) + (index < 32 ? " (data " : " (control ") + std::to_string(index % 32) +
           ")";
}

}  // namespace psrt::gte_cases
