// Any bytes as the directories of a disc image. The image gets a sound volume descriptor whose root
// directory starts at sector 18; the first input byte picks cooked, raw Mode 1 or raw Mode 2 sectors and
// the root's size, the rest fills the image from sector 18 on. Reading must end with a list or a
// refusal, and every listed file must lie inside the image.

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/core/disc/disc_image.h"
#include "launcher/core/disc/iso9660_reader.h"
#include "tests/support/cd_sectors.h"

namespace {

constexpr size_t kSector = 2048;
constexpr size_t kRootSector = 18;
constexpr size_t kMaxSectors = kRootSector + 256;

// The image lives in memory; the reader opens it by a path like any file.
int image_fd() {
    static const int fd = memfd_create("kesh-fuzz-disc", 0);
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || image_fd() < 0) {
        return 0;
    }
    const uint8_t choice = data[0];
    ++data, --size;
    const size_t sectors = std::min(kMaxSectors, kRootSector + 1 + (size + kSector - 1) / kSector);
    kesh::test::Bytes iso(sectors * kSector, 0);
    std::copy(data, data + std::min(size, iso.size() - kRootSector * kSector), iso.begin() + kRootSector * kSector);
    uint8_t *descriptor = &iso[16 * kSector];
    std::copy_n("\x01" "CD001\x01", 7, descriptor);
    descriptor[128] = 0x00, descriptor[129] = 0x08;  // 2048-byte blocks
    uint8_t *root = descriptor + 156;
    root[0] = 34;
    root[2] = kRootSector;
    const uint32_t root_bytes = kSector * (1 + (choice >> 2) % 4) - (choice >> 4);
    for (int i = 0; i < 4; ++i) {
        root[10 + i] = static_cast<uint8_t>(root_bytes >> (8 * i));
    }
    root[25] = 0x02;
    root[32] = 1;
    switch (choice % 8) {
    case 1: iso = kesh::test::raw_image_from_iso(iso, kesh::test::RawSector::Mode1); break;
    case 2: iso = kesh::test::raw_image_from_iso(iso, kesh::test::RawSector::Mode2Form1); break;
    default: break;
    }
    const int fd = image_fd();
    if (ftruncate(fd, 0) != 0 || pwrite(fd, iso.data(), iso.size(), 0) != static_cast<ssize_t>(iso.size())) {
        return 0;
    }

    kesh::launcher::DiscImage image;
    if (image.open("/proc/self/fd/" + std::to_string(fd)) != kesh::launcher::DiscImage::Status::Ok) {
        std::abort();
    }
    kesh::launcher::Iso9660Reader reader;
    if (!reader.read(image)) {
        return 0;
    }
    if (reader.files().size() > kesh::launcher::Iso9660Reader::max_files) {
        std::abort();
    }
    for (const auto &file : reader.files()) {
        if (uint64_t{file.lba} + (uint64_t{file.bytes} + kSector - 1) / kSector > image.sector_count()) {
            std::abort();
        }
    }
    reader.boot_executable(image);
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < reader.files().size() && i < 8; ++i) {
        kesh::launcher::Iso9660Reader::read_file(image, reader.files()[i], bytes);
    }
    return 0;
}
