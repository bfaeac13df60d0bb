// Any bytes as a translation archive and a scene information file: the scene replacement reads nothing
// outside the file or the archive, writes nothing outside the buffer's room, answers a size within it, and
// a file it rebuilds holds its table's strings inside the table.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "src/core/little_endian.h"
#include "src/remaster/remaster.h"
#include "src/remaster/remaster_files.h"
#include "src/remaster/remaster_text.h"
#include "src/remaster/scene_strings.h"
#include "tests/support/fuzz_reader.h"
#include "tests/support/fuzz_files.h"

namespace {

kesh::test::FuzzFile s_archive;
const KeshRemasterFilesProvider kArchive = s_archive.remaster_provider();

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static unsigned s_round = 0;
    kesh::test::FuzzReader in{data, size};
    const size_t room_extra = in.u16();
    const size_t archive_bytes = std::min<size_t>(in.u16(), size - std::min(in.at, size));
    s_archive.assign(data + in.at, data + in.at + archive_bytes);
    in.at += archive_bytes;
    const size_t file_bytes = size - std::min(in.at, size);
    kesh_remaster_set_found("/remaster");
    kesh_remaster_use_files_provider(&kArchive);
    kesh_native_remaster_set_text_supported(1);
    // A language other than the last, so that the archive is read again.
    const int language = 1 + static_cast<int>(++s_round % 2);
    kesh_native_remaster_set_text(language);
    // The file in a buffer of exactly its room, so that a write past it is seen.
    std::vector<uint8_t> file(data + in.at, data + in.at + file_bytes);
    file.resize(file_bytes + room_extra);
    const std::vector<uint8_t> before = file;
    const int32_t answered =
        kesh_remaster_text_scene("ESK/MAPINFO/MAP01A.IMG", file.data(), static_cast<int32_t>(file_bytes), file.size());
    if (answered < 0 || static_cast<size_t>(answered) > file.size()) std::abort();
    if (static_cast<size_t>(answered) != file_bytes || file != before) {
        const uint32_t start = kesh::le::read_u32(file.data() + 8);
        const uint32_t end = kesh::le::read_u32(file.data() + 12);
        if (start >= end || end > static_cast<uint32_t>(answered)) std::abort();
        const size_t count = kesh::le::read_u16(file.data() + start) / 2;
        for (size_t i = 0; i < count; ++i) {
            if (start + kesh::le::read_u16(file.data() + start + 2 * i) >= end) std::abort();
        }
    }
    kesh_native_remaster_set_text(0);
    return 0;
}
