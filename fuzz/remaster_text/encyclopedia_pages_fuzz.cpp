// Any bytes as an encyclopedia page file (and its first bytes as the page's disc lines): the text rows
// beside its pictures read nothing outside the file and stay within the screen's text area.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "src/cd/disc_files.h"
#include "src/remaster/encyclopedia_text.h"
#include "tests/support/fuzz_reader.h"
#include "tests/support/fuzz_files.h"

namespace {

kesh::test::FuzzFile s_page;
const KeshDiscFilesProvider kPage = s_page.disc_provider();

// A page file of the shipped resource table; which one does not matter to the rows.
constexpr int32_t kPageResource = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    kesh::test::FuzzReader in{data, size};
    const int tight = in.byte() & 1;
    std::string lines[kEncyclopediaRows];
    const uint8_t *pointers[kEncyclopediaRows];
    for (int i = 0; i < kEncyclopediaRows; ++i) {
        const size_t length = in.byte() % 16;
        for (size_t k = 0; k < length; ++k) lines[i] += static_cast<char>(in.byte() | 1);
        pointers[i] = reinterpret_cast<const uint8_t *>(lines[i].c_str());
    }
    s_page.assign(data + std::min(in.at, size), data + size);
    kesh_disc_use_files_provider(&kPage);
    PageRow rows[kEncyclopediaRows];
    const int widest = page_rows(kPageResource, pointers, tight, rows);
    kesh_disc_use_files_provider(nullptr);
    if (widest < 0) std::abort();
    for (const PageRow &row : rows) {
        if (row.width < 0 || row.indent < 0) std::abort();
    }
    return 0;
}
