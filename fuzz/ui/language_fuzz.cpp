// Any bytes as a list of locale strings (split at NUL bytes): the language picked is always one of the
// menu's eight codes, and setting it from the same text as a code gives one of them too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "src/ui/menu_text.h"

namespace {

bool menu_code(const char *code) {
    for (const char *known : kesh::ui::menu_languages()) {
        if (std::strcmp(known, code) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<std::string> locales(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            locales.emplace_back();
        } else {
            locales.back() += static_cast<char>(data[i]);
        }
    }
    if (!menu_code(kesh::ui::menu_language_for(locales))) std::abort();
    kesh::ui::set_menu_language(locales.front().c_str());
    if (!menu_code(kesh::ui::menu_language())) std::abort();
    return 0;
}
