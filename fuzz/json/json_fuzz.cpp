// Any bytes given to the reader: no crash, and whatever it accepts, the writer's text of it reads
// back. One round may turn reals into integers (2.0 is written 2, -0.0 as -0); after that the
// written text is stable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "launcher/core/common/json.h"

using kesh::launcher::Json;

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string error;
    const auto value = Json::parse(std::string_view(reinterpret_cast<const char *>(data), size), &error);
    if (!value) {
        require(error.find(" at byte ") != std::string::npos);
        return 0;
    }
    for (const bool pretty : {false, true}) {
        const std::string text = value->dump(pretty);
        if (text.empty()) continue;  // a number read as an infinity, which the writer refuses
        const auto once = Json::parse(text);
        require(once.has_value());
        const std::string settled = once->dump(pretty);
        const auto twice = Json::parse(settled);
        require(twice.has_value() && twice->dump(pretty) == settled);
    }
    return 0;
}
