/*
 * Turns each renderer call and hook call into one line of text and appends it to the trace, so
 * that a test can compare whole sequences in order. The hooks are free functions that find their
 * recorder through a pointer shared in this file, while the renderer's methods record on their own
 * object. The constructor installs all three (renderer, hooks, pointer) and the destructor puts
 * the earlier ones back, so recorders may be nested as long as the last one made goes away first.
 */
#include "tests/support/recording_renderer.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>

#include "psrt/gpu_hooks.h"

namespace kesh::test {

namespace {

// The hooks carry no argument that names an object, so they reach the recorder through this
// pointer. It must be set whenever they can be called, since they use it without a check.
RecordingRenderer *recorder = nullptr;

std::string line_of(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Text beyond 255 characters is cut here, so PushPrim, whose line has no fixed length, calls this
// once per entry and joins the pieces itself.
std::string line_of(const char *format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

void image_loaded(int x, int y, int w, int h, const void *) {
    recorder->record(line_of("image_loaded %d %d %d %d", x, y, w, h));
}

void image_moved(int x, int y, int w, int h, int to_x, int to_y) {
    recorder->record(line_of("image_moved %d %d %d %d %d %d", x, y, w, h, to_x, to_y));
}

// The words are kept apart from the trace, which shows just their count and the page. The answer
// goes back to the caller as the test set it.
int prim_filter(const uint32_t *words, int count, uint32_t texture_page) {
    recorder->record(line_of("prim_filter %d %03x", count, texture_page));
    recorder->record_filter_words(words, count);
    return recorder->prim_filter_answer();
}

}  // namespace

RecordingRenderer::RecordingRenderer()
    : previous_(Psrt_GpuSetRenderer(this)),
      previous_hooks_(kesh_native_psrt_set_gpu_hooks({image_loaded, image_moved, prim_filter})),
      previous_recorder_(recorder) {
    recorder = this;
}

RecordingRenderer::~RecordingRenderer() {
    Psrt_GpuSetRenderer(previous_);
    kesh_native_psrt_set_gpu_hooks(previous_hooks_);
    recorder = previous_recorder_;
}

// The swap empties the trace without a copy. Kept loads and filter words stay; clear() is what
// drops the loads.
std::vector<std::string> RecordingRenderer::take() {
    std::vector<std::string> taken;
    taken.swap(calls_);
    return taken;
}

void RecordingRenderer::ResetBuffer() { record("ResetBuffer"); }
void RecordingRenderer::FlushBuffer() { record("FlushBuffer"); }

void RecordingRenderer::PushPrim(const uint64_t *entries, int count) {
    std::string line = "PushPrim";
    for (int i = 0; i < count; ++i) {
        // The high half decides the width: 0x00000000e1000200 is written as e1000200, while
        // 0x00000001e1000200 keeps all sixteen digits.
        line += entries[i] >> 32 ? line_of(" %016" PRIx64, entries[i])
                                 : line_of(" %08" PRIx32, static_cast<uint32_t>(entries[i]));
    }
    record(std::move(line));
}

void RecordingRenderer::SetTexpageMode(uint32_t word) { record(line_of("SetTexpageMode %08x", word)); }

void RecordingRenderer::SetTextureWindow(uint32_t mask_x, uint32_t mask_y, uint32_t off_x, uint32_t off_y) {
    record(line_of("SetTextureWindow %u %u %u %u", mask_x, mask_y, off_x, off_y));
}

void RecordingRenderer::SetMask(uint32_t set, uint32_t check) { record(line_of("SetMask %u %u", set, check)); }
void RecordingRenderer::SetAreaStart(int x, int y) { record(line_of("SetAreaStart %d %d", x, y)); }
void RecordingRenderer::SetAreaEnd(int x, int y) { record(line_of("SetAreaEnd %d %d", x, y)); }
void RecordingRenderer::SetOffset(int x, int y) { record(line_of("SetOffset %d %d", x, y)); }

int RecordingRenderer::SetHorizontalGrid(int source_width, int target_width) {
    record(line_of("SetHorizontalGrid %d %d", source_width, target_width));
    return source_width == 0 || target_width == 0 ? -1 : 0;
}

void RecordingRenderer::LoadImage(const RECT &r, const void *pixels) {
    record(line_of("LoadImage %d %d %d %d", r.x, r.y, r.w, r.h));
    if (!keep_loads_) {
        return;
    }
    const auto *words = static_cast<const uint16_t *>(pixels);
    // A width or height of zero or less counts as no words, so a negative size never becomes a
    // huge unsigned count.
    const size_t count = r.w > 0 && r.h > 0 ? size_t(r.w) * size_t(r.h) : 0;
    loads_.push_back({r, words != nullptr ? std::vector<uint16_t>(words, words + count) : std::vector<uint16_t>()});
}

void RecordingRenderer::StoreImage(const RECT &r, void *) {
    record(line_of("StoreImage %d %d %d %d", r.x, r.y, r.w, r.h));
}

void RecordingRenderer::ExequeSync() { record("ExequeSync"); }

void RecordingRenderer::MoveImage(const RECT &r, int x, int y) {
    record(line_of("MoveImage %d %d %d %d %d %d", r.x, r.y, r.w, r.h, x, y));
}

void RecordingRenderer::ClearImage(const RECT &r, uint8_t red, uint8_t green, uint8_t blue) {
    record(line_of("ClearImage %d %d %d %d %u %u %u", r.x, r.y, r.w, r.h, red, green, blue));
}

void RecordingRenderer::Reset() { record("Reset"); }
void RecordingRenderer::DisplayEnable(int on) { record(line_of("DisplayEnable %d", on)); }
void RecordingRenderer::DisplayArea(int x, int y) { record(line_of("DisplayArea %d %d", x, y)); }

void RecordingRenderer::DisplayHorizontalRange(int start, int end) {
    record(line_of("DisplayHorizontalRange %d %d", start, end));
}

void RecordingRenderer::DisplayVerticalRange(int start, int end) {
    record(line_of("DisplayVerticalRange %d %d", start, end));
}

void RecordingRenderer::SetDisplayMode(uint32_t mode) { record(line_of("SetDisplayMode %06x", mode)); }

}  // namespace kesh::test
