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

}  // namespace kesh::launcher
