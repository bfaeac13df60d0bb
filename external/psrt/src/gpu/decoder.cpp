// The packet decoder: queued GPU command words into renderer calls, the display commands, and the
// command codes other subsystems claim.

#include <algorithm>
#include <array>

#include "gpu/commands.h"
#include "gpu/decoder.h"
#include "psrt/gpu_hooks.h"
#include "psrt/gpu_queue.h"
#include "psrt/log.h"

namespace psrt::gpu {

namespace {

// Receives each renderer call while nothing is installed, so decoding code can call through
// `renderer()` without a null check. Decoding itself goes on as usual: `GPU_STATUS` is still
// updated and the hooks still run.
class NoRenderer final : public PsrtRenderer {
public:
    void ResetBuffer() override {}
    void FlushBuffer() override {}
    void PushPrim(const uint64_t *, int) override {}
    void SetTexpageMode(uint32_t) override {}
    void SetTextureWindow(uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void SetMask(uint32_t, uint32_t) override {}
    void SetAreaStart(int, int) override {}
    void SetAreaEnd(int, int) override {}
    void SetOffset(int, int) override {}
    // The one call here with a result: a zero width on either side gives -1, other widths give 0,
    // and neither is kept.
    int SetHorizontalGrid(int source_width, int target_width) override {
        return source_width == 0 || target_width == 0 ? -1 : 0;
    }
    void LoadImage(const RECT &, const void *) override {}
    void StoreImage(const RECT &, void *) override {}
    void ExequeSync() override {}
    void MoveImage(const RECT &, int, int) override {}
    void ClearImage(const RECT &, uint8_t, uint8_t, uint8_t) override {}
    void Reset() override {}
    void DisplayEnable(int) override {}
    void DisplayArea(int, int) override {}
    void DisplayHorizontalRange(int, int) override {}
    void DisplayVerticalRange(int, int) override {}
    void SetDisplayMode(uint32_t) override {}
};

NoRenderer no_renderer;
// Borrowed, not owned: nothing here deletes it, so it must stay alive until another renderer or
// null replaces it.
PsrtRenderer *installed = nullptr;
KeshGpuHooks gpu_hooks = {};

struct UserGpuCommand {
    PsrtGpuCommandHandler handler;
    void *userdata;
};
constexpr int kCodes = 256;
// Indexed by the top byte of the command word. A null handler marks a code nobody has claimed.
std::array<UserGpuCommand, kCodes> user_gpu_commands{};
// Set: packets with this code carry 32-bit words. Clear: 64-bit entries.
std::array<bool, kCodes> user_gpu_packet_commands{};

// Bits 0-10 of the last texture-page state: page (0-8), dither (9), drawing to the display (10).
uint32_t GPU_STATUS = 0;
// The page bits are kept apart from the mode bits so that a textured polygon can replace the page
// and leave dithering and display drawing as they were.
constexpr uint32_t kStatusPageMask = 0x1FF;
constexpr uint32_t kStatusModeMask = 0x600;
constexpr uint32_t kStatusMask = 0x7FF;

// Entries of the fixed-size commands.
constexpr int kFillEntries = 3;
constexpr int kCopyEntries = 4;
// What the remaster may look at of a primitive it could draw in high definition.
constexpr int kFilterWords = 9;

// Coordinates are signed halves of the entry's low 32 bits: 0xFFFF reads as -1. The upper 32 bits
// are ignored.
int16_t low_half(uint64_t entry) { return static_cast<int16_t>(entry & 0xFFFF); }
int16_t high_half(uint64_t entry) { return static_cast<int16_t>((entry >> 16) & 0xFFFF); }

// Moves bit 10 up to the sign bit and shifts back arithmetically: 0x3FF stays 1023, 0x400 becomes
// -1024 and 0x7FF becomes -1.
int sign_extend_11(uint32_t v) { return static_cast<int>(v << 21) >> 21; }

// A command reaching past what is queued cannot be decoded, nor can anything after it.
bool queued_whole(uint32_t code, int needed, int available) {
    if (needed <= available) {
        return true;
    }
    PSRT_LOG(LOG_LEVEL_W, "command %02X needs %d entries, %d queued: rest of the queue dropped", code, needed,
             available);
    return false;
}

// Entry 0 holds the colour, red in the lowest byte; entry 1 is the position and entry 2 the size.
void decode_fill(const uint64_t *e, uint32_t w) {
    const RECT rect = {low_half(e[1]), high_half(e[1]), low_half(e[2]), high_half(e[2])};
    renderer().ClearImage(rect, w & 0xFF, (w >> 8) & 0xFF, (w >> 16) & 0xFF);
}

// The destination sits between the source position and the size, so the source rectangle is put
// together from entries 1 and 3.
void decode_copy(const uint64_t *e) {
    const RECT source = {low_half(e[1]), high_half(e[1]), low_half(e[3]), high_half(e[3])};
    const int to_x = low_half(e[2]);
    const int to_y = high_half(e[2]);
    renderer().MoveImage(source, to_x, to_y);
    // Told only after the renderer has been given the move, and told even when the renderer is the
    // one that draws nothing.
    if (gpu_hooks.image_moved) {
        gpu_hooks.image_moved(source.x, source.y, source.w, source.h, to_x, to_y);
    }
}

// The handler gets a pointer to the command entry itself and the number of entries left, that
// entry included. It answers with how many it used.
int decode_custom(const uint64_t *e, uint32_t code, int available) {
    const UserGpuCommand &user = user_gpu_commands[code];
    if (!user.handler) {
        PSRT_LOG(LOG_LEVEL_W, "unsupported command %02X", code);
        return 1;
    }
    const int used = user.handler(e, available, user.userdata);
    // A length of 0 would keep `DispatchPackets` on the same entry for ever, and one above
    // `available` would carry it past the buffer. Either is replaced by 1, so decoding resumes at
    // the next entry.
    if (used < 1 || used > available) {
        PSRT_LOG(LOG_LEVEL_W, "custom command %02X returned invalid length %d", code, used);
        return 1;
    }
    return used;
}

// Flat textured quads (0x2C-0x2F) and free-size textured rectangles (0x64-0x67). The two low bits,
// raw texture and semi-transparency, may take any value.
bool remaster_may_draw(uint32_t code) { return (code >= 0x2C && code <= 0x2F) || (code >= 0x64 && code <= 0x67); }

// Returns the entries used, or 0 when the primitive is not all queued.
int decode_primitive(const uint64_t *e, uint32_t w, int available) {
    const uint32_t code = command_code(w);
    const int size = Psrt_GpuPrimitiveEntries(w);
    if (!queued_whole(code, size, available)) {
        return 0;
    }
    const PrimitiveWord prim{w};
    if (prim.kind() == PrimitiveWord::kPolygonKind && prim.textured()) {
        // The page travels in the second vertex's texture word; rectangles keep the current page.
        const uint32_t page = static_cast<uint32_t>(e[prim.gouraud() ? 5 : 4] >> 16) & kStatusPageMask;
        // With a status of 0x605 and page 0x01A, the status becomes 0x61A and the renderer
        // receives 0xE100061A. This happens before the filter is asked, so the page state is
        // current even when the filter takes the primitive.
        GPU_STATUS = (GPU_STATUS & ~kStatusPageMask) | page;
        renderer().SetTexpageMode(command_word(GPU_TEXPAGE) | (GPU_STATUS & kStatusModeMask) | page);
    }
    if (gpu_hooks.prim_filter && remaster_may_draw(code)) {
        std::array<uint32_t, kFilterWords> words{};
        // The count is bounded by what is queued, not by the primitive: a four-entry rectangle
        // 0x64 may show the filter up to five words of the commands behind it. Words past the end
        // of the queue stay 0.
        const int count = std::min(kFilterWords, available);
        std::transform(e, e + count, words.begin(), [](uint64_t entry) { return static_cast<uint32_t>(entry); });
        const int drawn = gpu_hooks.prim_filter(words.data(), count, GPU_STATUS & kStatusPageMask);
        // A positive answer is the number of entries to skip, which may go beyond this primitive
        // and is cut to what is queued. Zero or less leaves the drawing to the renderer.
        if (drawn > 0) {
            return std::min(drawn, available);
        }
    }
    renderer().PushPrim(e, size);
    return size;
}

}  // namespace

// Looked up again on each call, so a newly installed renderer receives the next call made through
// here.
PsrtRenderer &renderer() { return installed ? *installed : no_renderer; }

const KeshGpuHooks &hooks() { return gpu_hooks; }

// The comparison is signed, so codes from 0x80 up count as negative and take the table's answer,
// as those below 0x20 do. Primitives 0x20-0x7F and the fill always carry words.
bool packet_carries_words(uint8_t code) {
    const int8_t c = static_cast<int8_t>(code);
    if (c < static_cast<int8_t>(GPU_PRIMITIVE_FIRST) && code != GPU_FILL) {
        return user_gpu_packet_commands[code];
    }
    return true;
}

}  // namespace psrt::gpu

using namespace psrt::gpu;

// Null goes back to the renderer that draws nothing. The previous pointer is returned so that the
// caller can restore it.
PsrtRenderer *Psrt_GpuSetRenderer(PsrtRenderer *renderer) {
    PsrtRenderer *const previous = installed;
    installed = renderer;
    return previous;
}

KeshGpuHooks kesh_native_psrt_set_gpu_hooks(KeshGpuHooks hooks) {
    const KeshGpuHooks previous = gpu_hooks;
    gpu_hooks = hooks;
    return previous;
}

// A null handler withdraws the claim and drops its userdata. Only codes that reach `decode_custom`
// consult this table; a handler for a code `DispatchPackets` decodes itself, such as 0xE1, is
// stored but not called from there.
int Psrt_GpuRegisterCommandHandler(uint32_t opcode, PsrtGpuCommandHandler handler, void *userdata) {
    if (opcode >= kCodes) {
        return -1;
    }
    user_gpu_commands[opcode] = {handler, handler ? userdata : nullptr};
    return 0;
}

// Sets only the packet's word width, independently of any handler. It has no effect on the fill or
// on codes 0x20-0x7F, which `packet_carries_words` answers without the table.
int kesh_psrt_gpu_command_is_packet(uint32_t opcode, int packet) {
    if (opcode >= kCodes) {
        return -1;
    }
    user_gpu_packet_commands[opcode] = packet != 0;
    return 0;
}

int Psrt_GpuSetHorizontalGrid(int source_width, int target_width) {
    return renderer().SetHorizontalGrid(source_width, target_width);
}

int Psrt_GpuPrimitiveEntries(uint32_t word) {
    const PrimitiveWord prim{word};
    switch (prim.kind()) {
    case PrimitiveWord::kPolygonKind: {
        const int points = prim.quad() ? 4 : 3;
        // The first colour shares the command word, so Gouraud shading adds one entry fewer than
        // there are points. A textured Gouraud triangle takes 1 + 3 * 2 + 2 = 9.
        return 1 + points * (prim.textured() ? 2 : 1) + (prim.gouraud() ? points - 1 : 0);
    }
    case PrimitiveWord::kLineKind: {
        const int points = prim.line_points();
        // A three-point Gouraud line (0x58) takes 1 + 3 + 2 + 1 = 7, the last being the closing
        // word.
        return 1 + points + (prim.gouraud() ? points - 1 : 0) + (prim.line_point_bits() != 0 ? 1 : 0);
    }
    case PrimitiveWord::kRectangleKind:
        // Command and position, then a texture word and a size word where present: 0x64 has both
        // and takes 4, 0x74 has a fixed size and takes 3.
        return 2 + (prim.textured() ? 1 : 0) + (prim.free_size() ? 1 : 0);
    default:
        return 0;
    }
}

// Each pass must advance by at least one entry. A fill, copy or primitive that is cut short ends
// the whole call, because where the next command starts is then unknown.
void DispatchPackets(const uint64_t *buf, int len) {
    int i = 0;
    while (i < len) {
        const uint64_t *const e = buf + i;
        const uint32_t w = static_cast<uint32_t>(*e);
        const uint32_t code = command_code(w);
        const int available = len - i;
        int used = 1;
        switch (code) {
        case GPU_NOP:
        case GPU_CACHE_FLUSH:
        case GPU_LOAD:
        case GPU_STORE:
            break;
        case GPU_FILL:
            if (!queued_whole(code, kFillEntries, available)) {
                return;
            }
            decode_fill(e, w);
            used = kFillEntries;
            break;
        case GPU_COPY:
            if (!queued_whole(code, kCopyEntries, available)) {
                return;
            }
            decode_copy(e);
            used = kCopyEntries;
            break;
        case GPU_TEXPAGE:
            // Kept here as well as passed on, because later polygons merge their page into it and
            // the filter is given its page bits.
            GPU_STATUS = w & kStatusMask;
            renderer().SetTexpageMode(w);
            break;
        case GPU_TEXTURE_WINDOW:
            renderer().SetTextureWindow(w & 0x1F, (w >> 5) & 0x1F, (w >> 10) & 0x1F, (w >> 15) & 0x1F);
            break;
        case GPU_AREA_START:
            renderer().SetAreaStart(w & 0x3FF, (w >> 10) & 0x3FF);
            break;
        case GPU_AREA_END:
            renderer().SetAreaEnd(w & 0x3FF, (w >> 10) & 0x3FF);
            break;
        case GPU_OFFSET:
            // Both offsets are 11-bit two's complement, x in bits 0-10 and y in bits 11-21, as
            // `offset_word` packs them.
            renderer().SetOffset(sign_extend_11(w & 0x7FF), sign_extend_11((w >> 11) & 0x7FF));
            break;
        case GPU_MASK:
            renderer().SetMask(w & 1, (w >> 1) & 1);
            break;
        default:
            // Below 0x20000000 taken as signed: codes 0x03-0x1F and 0x81-0xFF not handled above.
            if (static_cast<int32_t>(w) < static_cast<int32_t>(command_word(GPU_PRIMITIVE_FIRST))) {
                used = decode_custom(e, code, available);
            } else {
                used = decode_primitive(e, w, available);
                if (used == 0) {
                    return;
                }
            }
            break;
        }
        i += used;
    }
}

// Acts on the renderer at once, without going through the packet buffer or changing `GPU_STATUS`.
void Psrt_GpuDisplayCommand(uint32_t cmd) {
    PsrtRenderer &r = renderer();
    const uint32_t selector = display_selector(cmd);
    switch (selector) {
    case DISPLAY_RESET:
        r.Reset();
        break;
    case 0x01:
    case 0x02:
    case 0x04:
        // Accepted without effect, and without the warning that unknown selectors get.
        break;
    case DISPLAY_ENABLE:
        r.DisplayEnable(static_cast<int>(~cmd & 1));  // bit 0 set: display off
        break;
    case DISPLAY_AREA:
        // The mask 0x3FE clears bit 0, so the horizontal start is always even.
        r.DisplayArea(cmd & 0x3FE, (cmd >> 10) & 0x3FF);
        break;
    case DISPLAY_HORIZONTAL_RANGE:
        r.DisplayHorizontalRange(cmd & 0xFFF, (cmd >> 12) & 0xFFF);
        break;
    case DISPLAY_VERTICAL_RANGE:
        r.DisplayVerticalRange(cmd & 0x3FF, (cmd >> 10) & 0x3FF);
        break;
    case DISPLAY_MODE:
        r.SetDisplayMode(cmd & 0xFF'FFFF);
        break;
    default:
        PSRT_LOG(LOG_LEVEL_W, "unhandled ctl %02X (%08X)", selector, cmd);
        break;
    }
}
