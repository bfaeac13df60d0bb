/*
 * Runs two outside ADPCM decoders as child processes and returns their samples as 16-bit vectors.
 * The Python script prints its samples as text, which is parsed here, while ffmpeg reads and
 * writes files in the caller's folder. A failed run is recorded as a test failure but does not end
 * the call, so a caller can still receive an empty or short vector.
 */
#include "tests/support/adpcm_peers.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/spu_adpcm.h"

namespace kesh::test {

ProgramResult AdpcmModel::run(const std::vector<std::string> &args) const {
    std::vector<std::string> all{"python3", script_.string()};
    all.insert(all.end(), args.begin(), args.end());
    return run_program("/usr/bin/env", all);
}

std::vector<int16_t> AdpcmModel::decode(const std::filesystem::path &blocks) const {
    const ProgramResult r = run({"decode", blocks.string()});
    EXPECT_TRUE(r.exited && r.exit_status == 0) << r.err;
    std::vector<int16_t> out;
    std::istringstream in(r.out);
    // Stops at the first token that is not an integer, keeping the samples read before it.
    for (int v; in >> v;) {
        out.push_back(static_cast<int16_t>(v));
    }
    return out;
}

ProgramResult AdpcmModel::step_check(const std::filesystem::path &blocks, const std::filesystem::path &pcm) const {
    return run({"step-check", blocks.string(), pcm.string()});
}

std::vector<int16_t> ffmpeg_adpcm_decode(const std::filesystem::path &folder, const Bytes &stream) {
    write_file(folder / "stream.vag", vag_file(stream, 44100));
    const ProgramResult r = run_program("/usr/bin/env", {"ffmpeg", "-v", "error", "-y", "-f", "vag", "-i",
                                                          (folder / "stream.vag").string(), "-f", "s16le", "-acodec",
                                                          "pcm_s16le", (folder / "ffmpeg.raw").string()});
    EXPECT_TRUE(r.exited && r.exit_status == 0) << r.err;
    const Bytes raw = read_file(folder / "ffmpeg.raw");
    // Two bytes make one sample; an odd last byte would be dropped.
    std::vector<int16_t> out(raw.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<int16_t>(read_u16le(raw.data() + 2 * i));
    }
    return out;
}

}  // namespace kesh::test
