// Any bytes as the text archive the HD words are read from: every word read is a text of at most 127 bytes
// within its table, and reading ends without touching anything outside the archive's buffer.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "src/remaster/remaster.h"
#include "src/remaster/remaster_files.h"
#include "src/remaster/remaster_words.h"
#include "tests/support/fuzz_files.h"

namespace {

kesh::test::FuzzFile s_input;
const KeshRemasterFilesProvider kInput = s_input.remaster_provider();

void require(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static int s_turn = 0;
    s_input.assign(data, data + size);
    kesh_remaster_set_found("/remaster");
    kesh_remaster_use_files_provider(&kInput);
    // Each input in the other art language, so that the tables are read again from it.
    kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_ALL, 1);
    kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_TEXT, 1);
    kesh_native_remaster_set_text_supported(1);
    kesh_native_remaster_set_text(++s_turn % 2 == 0 ? KESH_REMASTER_TEXT_ENGLISH : KESH_REMASTER_TEXT_JAPANESE);
    for (RemasterWords *words : {&kesh_remaster_hero_words(), &kesh_remaster_zukan_words()}) {
        for (int i = -1; i <= words->count; ++i) {
            const char *text = remaster_word(*words, i);
            require(text == nullptr || (i >= 0 && i < words->count && std::strlen(text) < kRemasterWordBytes));
        }
    }
    return 0;
}
