// Any text as a translated encyclopedia page, with any disc lines and page file: the page is laid out into
// its 12 result lines, each within its 256 bytes, or keeps the disc's lines.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "src/cd/disc_files.h"
#include "src/remaster/encyclopedia_text.h"
#include "src/remaster/remaster.h"
#include "src/remaster/remaster_files.h"
#include "src/remaster/remaster_text.h"
#include "src/remaster/translations.h"
#include "tests/support/fuzz_files.h"
#include "tests/support/fuzz_reader.h"
#include "tests/support/hd_archives.h"

namespace {

kesh::test::FuzzFile s_archive;
kesh::test::FuzzFile s_page;
const KeshRemasterFilesProvider kArchive = s_archive.remaster_provider();
const KeshDiscFilesProvider kPage = s_page.disc_provider();

// ZUKAN/JT0001.BIN of the fuzz target's resource table (tests/remaster/page_resources.tsv).
constexpr int32_t kPageResource = 6200;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static unsigned s_round = 0;
    kesh::test::FuzzReader in{data, size};
    std::string lines[kEncyclopediaRows];
    const uint8_t *pointers[kEncyclopediaRows];
    for (int i = 0; i < kEncyclopediaRows; ++i) {
        const size_t length = in.byte() % 24;
        for (size_t k = 0; k < length; ++k) lines[i] += static_cast<char>(in.byte() | 1);
        pointers[i] = reinterpret_cast<const uint8_t *>(lines[i].c_str());
    }
    const size_t text_bytes = in.u16() % 4096;
    std::string text;
    for (size_t k = 0; k < text_bytes && in.at < size; ++k) {
        const char c = static_cast<char>(in.byte());
        if (c != 0) text += c;
    }
    s_page.assign(data + std::min(in.at, size), data + size);
    s_archive.bytes = kesh::test::translation_archive({{"jt", {{"jt0001.mes", text}}}});
    kesh_remaster_set_found("/remaster");
    kesh_remaster_use_files_provider(&kArchive);
    kesh_disc_use_files_provider(&kPage);
    kesh_native_remaster_set_text_supported(1);
    // Another language than the last, so that the archive is read again and the page laid out anew.
    const int language = ++s_round % 2 == 0 ? KESH_REMASTER_TEXT_ENGLISH : KESH_REMASTER_TEXT_KOREAN;
    kesh_native_remaster_set_text(language);
    const uint8_t *out[kEncyclopediaRows] = {};
    const int answer = kesh_native_text_encyclopedia(kPageResource, pointers, out);
    if (answer != 0 && answer != 1) std::abort();
    for (int i = 0; answer == 1 && i < kEncyclopediaRows; ++i) {
        if (out[i] == nullptr || std::memchr(out[i], 0, 256) == nullptr) std::abort();
    }
    kesh_native_remaster_set_text(0);
    kesh_disc_use_files_provider(nullptr);
    return 0;
}
