// Any bytes as a translation archive and a disc table: the screens' entries and the table builder read
// nothing outside the disc table's room or the archive, write nothing outside their copy, and a copy they
// answer holds the offsets of its strings inside it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "src/core/arena.h"
#include "src/core/little_endian.h"
#include "src/remaster/remaster.h"
#include "src/remaster/remaster_files.h"
#include "src/remaster/remaster_text.h"
#include "src/remaster/screen_strings.h"
#include "src/remaster/translations.h"
#include "tests/support/fuzz_reader.h"
#include "tests/support/fuzz_files.h"

namespace {

kesh::test::FuzzFile s_archive;
const KeshRemasterFilesProvider kArchive = s_archive.remaster_provider();

constexpr const char *kMembers[] = {"field", "menuhelp", "cardmes", "itemname", nullptr};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static unsigned s_round = 0;
    kesh::test::FuzzReader in{data, size};
    const size_t archive_bytes = std::min<size_t>(in.u16(), size - std::min(in.at, size));
    s_archive.assign(data + in.at, data + in.at + archive_bytes);
    in.at += archive_bytes;
    const size_t table_bytes = size - std::min(in.at, size);
    kesh_remaster_set_found("/remaster");
    kesh_remaster_use_files_provider(&kArchive);
    kesh_native_remaster_set_text_supported(1);
    // A language other than the last, so that the archive is read again and no copy is reused.
    const int language = 1 + static_cast<int>(++s_round % 2);
    kesh_native_remaster_set_text(language);
    // The disc table at the arena's end: the disc layer's room ends where it does.
    uint8_t *table = kesh_native_ram + KESH_NATIVE_RAM_BYTES - table_bytes;
    std::memcpy(table, data + in.at, table_bytes);
    const void *answered[] = {kesh_native_text_field_ui(table), kesh_native_text_card(table),
                              kesh_native_text_menu(table), kesh_native_text_shop(table)};
    for (const void *copy : answered) {
        if (copy != table && copy != nullptr) {
            const auto *bytes = static_cast<const uint8_t *>(copy);
            unsigned sum = bytes[0];
            (void)sum;
        }
    }
    std::vector<uint8_t> out(0x40000, 0);
    for (const char *member : kMembers) {
        int translated = 0;
        int total = 0;
        const size_t end = build_table(out.data(), out.size(), 8, table, table_bytes, member, &translated, &total);
        if (end != 0) {
            const size_t count = kesh::le::read_u16(out.data() + 8) / 2;
            for (size_t i = 0; i < count; ++i) {
                if (size_t{8} + kesh::le::read_u16(out.data() + 8 + 2 * i) >= end) std::abort();
            }
        }
    }
    kesh_native_remaster_set_text(0);
    return 0;
}
