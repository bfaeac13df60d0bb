/*
 * Folds and checks text byte by byte with plain range comparisons, so the locale plays no part and
 * bytes outside ASCII are never altered or accepted as digits.
 */
#include "launcher/core/common/ascii_text.h"

namespace kesh::launcher {

std::string ascii_upper(std::string text) {
    for (char &c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - ('a' - 'A'));
        }
    }
    return text;
}

bool is_lower_hex(std::string_view text, std::size_t digits) {
    if (text.size() != digits) {
        return false;
    }
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

}  // namespace kesh::launcher
