// Random raw sectors through the XA decoder into a buffer of exactly the largest sector's frames, then
// through the resampler in request sizes taken from the input: nothing is written past the buffers and the
// resampler hands out no more than it said it could.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "external/psrt/src/cd/cue_sheet.h"
#include "external/psrt/src/cd/xa_audio.h"
#include "tests/support/fuzz_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    kesh::test::FuzzReader in{data, size};
    psrt::cd::XaHistory history;
    psrt::cd::XaResampler resampler;
    const int sectors = 1 + in.byte() % 4;
    for (int s = 0; s < sectors; ++s) {
        std::vector<uint8_t> raw(psrt::cd::kRawSectorBytes, 0);
        in.fill(raw.data(), raw.size());
        std::vector<int16_t> frames(psrt::cd::kXaMaxSectorFrames * 2);
        if (!psrt::cd::is_xa_sound_sector(raw.data())) {
            continue;
        }
        const size_t n = psrt::cd::decode_xa_sector(raw.data(), history, frames.data());
        if (n != psrt::cd::kXaMaxSectorFrames && n != psrt::cd::kXaMaxSectorFrames / 2) {
            std::abort();
        }
        resampler.push(frames.data(), n);
        const size_t want = in.u16();
        std::vector<int16_t> out(want * 2);
        const size_t ready = resampler.ready();
        const size_t got = resampler.pull(out.data(), want);
        if (got > want || got != std::min(want, ready)) {
            std::abort();
        }
    }
    return 0;
}
