#pragma once
// The peers an ADPCM decoder is held against: a Python model of its decoding (a script with the commands
// "decode BLOCKS" and "step-check BLOCKS PCM", as tests/psrt_spu/adpcm_model.py), and ffmpeg's decoder of
// the console's ADPCM.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/bytes.h"
#include "tests/support/run_program.h"

namespace kesh::test {

class AdpcmModel {
public:
    explicit AdpcmModel(std::filesystem::path script) : script_(std::move(script)) {}

    // The model's samples for a headerless stream of 16-byte blocks.
    std::vector<int16_t> decode(const std::filesystem::path &blocks) const;
    // Checks another decoder's raw s16le samples of the same blocks, each from that decoder's own two
    // previous samples; exit status 0 when every sample is within the model's limits.
    ProgramResult step_check(const std::filesystem::path &blocks, const std::filesystem::path &pcm) const;

private:
    ProgramResult run(const std::vector<std::string> &args) const;

    std::filesystem::path script_;
};

// ffmpeg's PlayStation ADPCM decoder, reached through its VAG reader: writes `folder`/stream.vag and
// leaves the samples in `folder`/ffmpeg.raw as well.
std::vector<int16_t> ffmpeg_adpcm_decode(const std::filesystem::path &folder, const Bytes &stream);

}  // namespace kesh::test
