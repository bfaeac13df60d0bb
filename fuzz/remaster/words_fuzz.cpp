// Any bytes as the text archive the HD words are read from: every word read is a text of at most 127 bytes
// within its table, and reading ends without touching anything outside the archive's buffer.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "src/remaster/remaster.h"
#include "src/remaster/remaster_files.h"
#include "src/remaster/remaster_words.h"

namespace {

const uint8_t *s_data = nullptr;
size_t s_size = 0;

void *read_input(void *, const char *, size_t *size) {
    void *copy = std::malloc(s_size == 0 ? 1 : s_size);
    if (copy != nullptr && s_size != 0) {
        std::memcpy(copy, s_data, s_size);
    }
    *size = s_size;
    return copy;
}
int exists(void *, const char *) { return 1; }
int is_folder(void *, const char *) { return 0; }
const KeshRemasterFilesProvider kInput{read_input, exists, is_folder, nullptr};

void require(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static int s_turn = 0;
    s_data = data;
    s_size = size;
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
