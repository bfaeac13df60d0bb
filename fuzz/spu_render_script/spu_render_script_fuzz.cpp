// The render tool's script parser, and the sound processor driven by whatever register writes a script
// that parses asks for (short renders only).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "external/psrt/tools/spu-render/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    spu_render::Script script;
    std::string error;
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    if (spu_render::parse_script(text, "/nonexistent", script, error) && script.frames <= 4096) {
        spu_render::run_script(script);
    }
    return 0;
}
