// The raw sector writer is checked against the codes' own definitions and against another program's
// reading of its images, so the disc tests stand on sectors a drive would accept.

#include <gtest/gtest.h>

#include "tests/support/cd_sectors.h"
#include "tests/support/cue_sheet_writer.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

using kesh::test::Bytes;
using kesh::test::RawSector;

namespace {

uint8_t alpha_power(unsigned n) {
    uint8_t v = 1;
    while (n-- > 0) {
        v = kesh::test::gf256_multiply(v, 2);
    }
    return v;
}

// Both parity checks of one Reed-Solomon codeword c_0..c_{n-1}: the plain sum and the sum weighted by
// alpha^(n-1-m) vanish.
bool codeword_checks(const std::vector<uint8_t> &c) {
    uint8_t sum = 0, weighted = 0;
    for (size_t m = 0; m < c.size(); ++m) {
        sum ^= c[m];
        weighted ^= kesh::test::gf256_multiply(c[m], alpha_power(static_cast<unsigned>(c.size() - 1 - m)));
    }
    return sum == 0 && weighted == 0;
}

// The P codewords run down the 86 columns of the 2340 bytes from the header on (24 symbols and two
// parity bytes each); the Q codewords along 52 diagonals (43 symbols, two parity bytes).
void expect_parity_holds(Bytes sector, bool header_zeroed) {
    if (header_zeroed) {
        std::fill(sector.begin() + 12, sector.begin() + 16, 0);
    }
    const uint8_t *from = sector.data() + 12;
    for (size_t n = 0; n < 86; ++n) {
        std::vector<uint8_t> c;
        for (size_t m = 0; m < 26; ++m) {
            c.push_back(from[n + 86 * m]);
        }
        EXPECT_TRUE(codeword_checks(c)) << "P column " << n;
    }
    for (size_t n = 0; n < 52; ++n) {
        std::vector<uint8_t> c;
        for (size_t m = 0; m < 43; ++m) {
            c.push_back(from[((n / 2) * 86 + n % 2 + 88 * m) % 2236]);
        }
        c.push_back(from[2236 + n]);
        c.push_back(from[2236 + 52 + n]);
        EXPECT_TRUE(codeword_checks(c)) << "Q diagonal " << n;
    }
}

// The EDC is a CRC without a final complement, so the data followed by its stored code leaves zero.
void expect_edc_holds(const Bytes &sector, size_t from, size_t to) {
    EXPECT_EQ(0u, kesh::test::cd_edc(sector.data() + from, to + 4 - from)) << "EDC over " << from << ".." << to;
}

}  // namespace

TEST(RawSectorWriter, CodesSatisfyTheirDefinitions) {
    const Bytes user = kesh::test::random_bytes(kesh::test::kForm2UserBytes, 77);
    const Bytes mode1 = kesh::test::raw_sector(RawSector::Mode1, 12'345, user.data());
    EXPECT_EQ((Bytes{0x02, 0x46, 0x45, 0x01}), Bytes(mode1.begin() + 12, mode1.begin() + 16));  // 02:46:45
    expect_edc_holds(mode1, 0, 2064);
    expect_parity_holds(mode1, false);

    const Bytes form1 = kesh::test::raw_sector(RawSector::Mode2Form1, 0, user.data());
    EXPECT_EQ((Bytes{0x00, 0x02, 0x00, 0x02}), Bytes(form1.begin() + 12, form1.begin() + 16));
    EXPECT_EQ(form1[18], form1[22]);
    expect_edc_holds(form1, 16, 2072);
    expect_parity_holds(form1, true);

    const Bytes form2 = kesh::test::raw_sector(RawSector::Mode2Form2, 1, user.data());
    EXPECT_EQ(kesh::test::kSubmodeForm2 | kesh::test::kSubmodeData, form2[18]);
    expect_edc_holds(form2, 16, 2348);
}

TEST(RawSectorWriter, AnotherToolReadsTheImagesBack) {
    kesh::test::TempDir dir;
    const Bytes iso = kesh::test::random_bytes(40 * 2048, 5);
    for (const auto kind : {RawSector::Mode1, RawSector::Mode2Form1}) {
        const char *mode = kind == RawSector::Mode1 ? "MODE1/2352" : "MODE2/2352";
        kesh::test::write_file(dir / "disc.bin", kesh::test::raw_image_from_iso(iso, kind));
        kesh::test::write_file(dir / "disc.cue", kesh::test::single_track_cue("disc.bin", mode));
        const auto r = kesh::test::run_program(
            "/usr/bin/bchunk", {(dir / "disc.bin").string(), (dir / "disc.cue").string(), (dir / "out").string()});
        ASSERT_TRUE(r.exited && r.exit_status == 0) << r.out << r.err;
        EXPECT_EQ(iso, kesh::test::read_file(dir / "out01.iso")) << mode;
    }
}
