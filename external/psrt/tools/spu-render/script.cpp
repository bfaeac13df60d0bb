/*
 * Turns script text into a list of checked commands and carries them out on the sound processor.
 * parse_script splits each line into words, resolves register names to offsets, reads upload files
 * into memory and adds up the frames to render. The result then needs no further checks when it
 * runs: run_script goes through it in order and collects the mixed samples, handing all commands
 * but renders to apply_command. Playback through the audio device uses apply_command too, but
 * paces the renders itself.
 */
#include "script.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>

#include "psrt/spu.h"

namespace spu_render {

namespace {

// The offset counts bytes from the start of the registers, or from the start of one voice's block
// in kVoiceFields.
struct NamedRegister {
    const char *name;
    uint32_t offset;
};

// Registers by name, besides the 24 voices' "voiceN.field".
constexpr NamedRegister kNamedRegisters[] = {
    {"main_vol.left", 0x180}, {"main_vol.right", 0x182}, {"rev_vol.left", 0x184}, {"rev_vol.right", 0x186},
    {"key_on", 0x188},        {"key_on.high", 0x18A},    {"key_off", 0x18C},      {"key_off.high", 0x18E},
    {"chan_fm", 0x190},       {"chan_fm.high", 0x192},   {"noise_mode", 0x194},   {"noise_mode.high", 0x196},
    {"rev_mode", 0x198},      {"rev_mode.high", 0x19A},  {"rev_work_addr", 0x1A2}, {"irq_addr", 0x1A4},
    {"trans_addr", 0x1A6},    {"trans_fifo", 0x1A8},     {"spucnt", 0x1AA},       {"cd_vol.left", 0x1B0},
    {"cd_vol.right", 0x1B2},
};
// Offset 12 has no name here; a script can still reach it by number, such as 0x0C for voice 0.
constexpr NamedRegister kVoiceFields[] = {
    {"volume.left", 0}, {"volume.right", 2}, {"pitch", 4}, {"addr", 6}, {"adsr0", 8}, {"adsr1", 10}, {"loop_addr", 14},
};
// The reverb parameters in register order from 0x1C0.
constexpr const char *kReverbFields[] = {
    "dAPF1",   "dAPF2",   "vIIR",    "vCOMB1",  "vCOMB2",  "vCOMB3",  "vCOMB4",  "vWALL",
    "vAPF1",   "vAPF2",   "mLSAME",  "mRSAME",  "mLCOMB1", "mRCOMB1", "mLCOMB2", "mRCOMB2",
    "dLSAME",  "dRSAME",  "mLDIFF",  "mRDIFF",  "mLCOMB3", "mRCOMB3", "mLCOMB4", "mRCOMB4",
    "dLDIFF",  "dRDIFF",  "mLAPF1",  "mRAPF1",  "mLAPF2",  "mRAPF2",  "vLIN",    "vRIN",
};

// Decimal unless "0x" or "0X" comes first: "10" is 10, "0x10" is 16 and "010" is still 10. A lone
// "0x" is too short for the prefix test and fails as a decimal. Signs, trailing text and values
// beyond 64 bits are refused.
bool parse_number(std::string_view s, uint64_t &value) {
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        s.remove_prefix(2);
        base = 16;
    }
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

// Tries a plain number first, then the fixed names, then "reverb." and "voiceN." names. `offset`
// means something only when the result is true, since a refused number has been stored in it too.
bool parse_register(std::string_view s, uint32_t &offset) {
    uint64_t n;
    if (parse_number(s, n)) {
        offset = static_cast<uint32_t>(n);
        // The test is on the 64-bit number, so 0x100000180 is refused although its low 32 bits
        // name a register. Registers are 16 bits wide, hence the even offsets.
        return n < 0x200 && (n & 1) == 0;
    }
    for (const auto &r : kNamedRegisters) {
        if (s == r.name) {
            offset = r.offset;
            return true;
        }
    }
    if (s.starts_with("reverb.")) {
        s.remove_prefix(7);
        for (uint32_t i = 0; i < std::size(kReverbFields); ++i) {
            if (s == kReverbFields[i]) {
                // The place in kReverbFields is the register number, so its order must not change:
                // "reverb.vIIR" has index 2 and lands 4 bytes into the block.
                offset = SPU_REG_REVERB + 2 * i;
                return true;
            }
        }
        return false;
    }
    if (s.starts_with("voice")) {
        s.remove_prefix(5);
        const size_t dot = s.find('.');
        uint64_t v;
        // The dot is looked for first, because the voice number is whatever stands before it; with
        // no digits there, parse_number fails.
        if (dot == std::string_view::npos || !parse_number(s.substr(0, dot), v) || v >= SPU_VOICE_COUNT) {
            return false;
        }
        for (const auto &f : kVoiceFields) {
            if (s.substr(dot + 1) == f.name) {
                // Each voice has 16 bytes of registers, so "voice3.pitch" is 16 * 3 + 4 = 52, or
                // 0x34.
                offset = static_cast<uint32_t>(16 * v + f.offset);
                return true;
            }
        }
    }
    return false;
}

// The pieces are views into `line`, so they last only as long as the script text. A carriage
// return counts as a separator, which lets CRLF scripts through.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') {
            ++j;
        }
        if (j > i) {
            out.push_back(line.substr(i, j - i));
        }
        i = j;
    }
    return out;
}

// Needs an address below SPU_RAM_BYTES, which parse_script checks first; otherwise the subtraction
// in the size test would wrap.
bool read_upload(const std::filesystem::path &path, uint32_t address, std::vector<uint8_t> &bytes, std::string &why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot read " + path.string();
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // Checked before the buffer is sized, so a huge file is never loaded. From 0x7FF00, 256 bytes
    // still fit and 257 do not.
    if (size < 0 || static_cast<uint64_t>(size) > SPU_RAM_BYTES - address) {
        why = path.string() + " does not fit in sound memory from 0x" + (std::ostringstream() << std::hex << address).str();
        return false;
    }
    in.seekg(0);
    bytes.resize(static_cast<size_t>(size));
    in.read(reinterpret_cast<char *>(bytes.data()), size);
    if (!in) {
        why = "cannot read " + path.string();
        return false;
    }
    return true;
}

}  // namespace

// Clears `script` first, then stops at the first bad line, leaving the commands before it in
// place. Upload files are read here, so a missing one is reported with its line before any sound
// is made.
bool parse_script(std::string_view text, const std::filesystem::path &base_dir, Script &script, std::string &error) {
    script = Script{};
    int line_no = 0;
    while (!text.empty()) {
        ++line_no;
        const size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // The rest starts after the newline. A last line without one is still handled, and then
        // the empty view ends the loop.
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        const std::vector<std::string_view> w = words(line);
        if (w.empty()) {
            continue;
        }
        // Returns false, so a branch can set the message and leave in one statement. The caller
        // puts the script's path in front of the line number.
        auto fail = [&](const std::string &why) {
            error = std::to_string(line_no) + ": " + why;
            return false;
        };
        Command c{};
        uint64_t x = 0, y = 0;
        if (w[0] == "write") {
            if (w.size() != 3) {
                return fail("write takes a register and a value");
            }
            if (!parse_register(w[1], c.a)) {
                return fail("unknown register " + std::string(w[1]));
            }
            if (!parse_number(w[2], y) || y > 0xFFFF) {
                return fail("register values are 16-bit numbers");
            }
            c.op = Op::Write;
            c.b = static_cast<uint32_t>(y);
        } else if (w[0] == "upload") {
            if (w.size() != 3) {
                return fail("upload takes an address and a file");
            }
            if (!parse_number(w[1], x) || x >= SPU_RAM_BYTES) {
                return fail("sound-memory addresses run from 0 to 0x7FFFF");
            }
            c.op = Op::Upload;
            c.a = static_cast<uint32_t>(x);
            std::string why;
            // A relative name is taken from base_dir; an absolute one replaces it. The name is a
            // single word, so it can't contain spaces.
            if (!read_upload(base_dir / std::filesystem::path(std::string(w[2])), c.a, c.bytes, why)) {
                return fail(why);
            }
        } else if (w[0] == "render") {
            if (w.size() != 2 || !parse_number(w[1], x)) {
                return fail("render takes a frame count");
            }
            // Subtracting from the limit avoids the overflow that adding a huge x to the total
            // could cause. The total never passes the limit, so the difference can't go below
            // zero, and x then fits the 32-bit c.a.
            if (x > kMaxFrames - script.frames) {
                return fail("the script renders more than ten minutes");
            }
            c.op = Op::Render;
            c.a = static_cast<uint32_t>(x);
            script.frames += x;
        } else if (w[0] == "categories") {
            if (w.size() != 3 || !parse_number(w[1], x) || !parse_number(w[2], y) || x > 100 || y > 100) {
                return fail("categories takes two percentages (0 to 100)");
            }
            c.op = Op::Categories;
            c.a = static_cast<uint32_t>(x);
            c.b = static_cast<uint32_t>(y);
        } else if (w[0] == "sfx-mask") {
            if (w.size() != 2 || !parse_number(w[1], x) || x > 0xFFFFFF) {
                return fail("sfx-mask takes a 24-bit voice mask");
            }
            c.op = Op::SfxMask;
            c.a = static_cast<uint32_t>(x);
        } else {
            return fail("unknown command " + std::string(w[0]));
        }
        script.commands.push_back(std::move(c));
    }
    return true;
}

// Relies on the ranges parse_script has checked and tests nothing again.
void apply_command(const Command &c) {
    switch (c.op) {
    case Op::Write:
        Psrt_SpuWrite(c.a, static_cast<uint16_t>(c.b));
        break;
    case Op::Upload:
        Psrt_SpuMemWrite(c.a, c.bytes.data(), static_cast<unsigned>(c.bytes.size()));
        break;
    case Op::Categories:
        kesh_native_spu_set_category_volumes(static_cast<int>(c.a), static_cast<int>(c.b));
        break;
    case Op::SfxMask:
        kesh_native_spu_set_sfx_mask(c.a);
        break;
    // Rendering is left to the caller, which must take these commands out first, as run_script
    // does; here they would pass without effect.
    case Op::Render:
        break;
    }
}

// Register writes and uploads take effect between renders, at the exact frame where the script
// places them. Commands after the last render are applied but add no samples.
std::vector<int16_t> run_script(const Script &script) {
    Psrt_SpuInit();
    std::vector<int16_t> out;
    // Two samples, left and right, for each frame.
    out.reserve(static_cast<size_t>(script.frames) * 2);
    int16_t batch[2048 * 2];
    for (const Command &c : script.commands) {
        if (c.op != Op::Render) {
            apply_command(c);
            continue;
        }
        // Pulled in pieces that fit the batch: 5000 frames come as 2048, 2048 and 904. A render of
        // 0 frames pulls nothing.
        for (uint32_t left = c.a; left > 0;) {
            const int n = static_cast<int>(std::min<uint32_t>(left, 2048));
            Psrt_SpuPullSamples(batch, n);
            out.insert(out.end(), batch, batch + 2 * n);
            left -= static_cast<uint32_t>(n);
        }
    }
    return out;
}

}  // namespace spu_render
