#pragma once
// The render script of spu-render: a sequence of register writes and sound-memory uploads with the frames
// to mix between them. One command a line; '#' starts a comment; numbers are decimal or 0x hexadecimal.
//
//   write REGISTER VALUE     a register write, REGISTER a byte offset (0x000-0x1FE, even) or a name:
//                            main_vol.left, spucnt, voice3.pitch, reverb.vWALL, ... (see kNamedRegisters)
//   upload ADDRESS FILE      the file's bytes into sound memory at ADDRESS (FILE relative to the script)
//   render FRAMES            mixes FRAMES output frames (44,100 a second)
//   categories MUSIC SFX     the music and sound-effect volumes in percent (turns the categories on)
//   sfx-mask MASK            the voices counted as sound effects from their next key-on
//
// The processor starts cleared, with every register 0: a script writes spucnt (0xC000: output on) and the
// main volume before it can hear anything.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace spu_render {

enum class Op { Write, Upload, Render, Categories, SfxMask };

struct Command {
    Op op;
    uint32_t a = 0;  // register offset, address, frames, music percent or mask
    uint32_t b = 0;  // register value or sound-effect percent
    std::vector<uint8_t> bytes;  // uploaded data
};

struct Script {
    std::vector<Command> commands;
    uint64_t frames = 0;  // total frames rendered
};

// Longest rendering a script may ask for: ten minutes.
constexpr uint64_t kMaxFrames = 44100ull * 600;

// Parses the whole script (reading uploaded files relative to base_dir) before anything runs. On failure
// returns false and sets error to "LINE: message".
bool parse_script(std::string_view text, const std::filesystem::path &base_dir, Script &script, std::string &error);

// Runs a parsed script on the sound processor and returns the mixed interleaved stereo frames.
std::vector<int16_t> run_script(const Script &script);

// A command other than render, on the sound processor.
void apply_command(const Command &c);

// Plays a parsed script through the audio output: the device's demand mixes the frames, and each command
// acts on the audio thread right before the frame it precedes, so the device is given the frames that
// run_script returns (and plays on for a moment after the last). False when the output cannot start.
bool play_script(const Script &script);

}  // namespace spu_render
