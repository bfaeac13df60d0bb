// Any bytes as a file's text, cut in two anywhere, and any home folder without a "~". Masked in two
// pieces the text comes out as masked whole, and holds the home folder nowhere; the UTF-8 check gives
// the same verdict in two pieces as whole.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "launcher/app/services/home_mask.h"

namespace {

std::string masked(const std::string &home, std::string_view first, std::string_view second) {
    kesh::launcher::HomeMask mask({home});
    std::string out;
    mask.feed(first, out);
    mask.feed(second, out);
    mask.end(out);
    return out;
}

bool valid(std::string_view first, std::string_view second) {
    kesh::launcher::Utf8Check check;
    check.feed(first);
    check.feed(second);
    return check.valid();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3) {
        return 0;
    }
    const std::string bytes(reinterpret_cast<const char *>(data) + 2, size - 2);
    const std::size_t home_bytes = std::min<std::size_t>(data[0] % 16 + 1, bytes.size());
    std::string home = bytes.substr(0, home_bytes);
    std::replace(home.begin(), home.end(), '~', '/');
    const std::string text = bytes.substr(home_bytes);
    const std::size_t cut = text.empty() ? 0 : data[1] % (text.size() + 1);
    const std::string_view first = std::string_view(text).substr(0, cut);
    const std::string_view second = std::string_view(text).substr(cut);

    const std::string whole = masked(home, text, {});
    if (whole != masked(home, first, second) || whole.find(home) != std::string::npos ||
        valid(text, {}) != valid(first, second)) {
        std::abort();
    }
    return 0;
}
