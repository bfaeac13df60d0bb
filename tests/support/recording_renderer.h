#pragma once
// A renderer for tests of the graphics queue: it draws nothing and writes every call it gets, and every
// call of the remaster's hooks, as one line of its trace. Alive, it is the installed renderer and its
// functions are the installed hooks; what was installed before comes back when it goes away.
//
// Lines: "ResetBuffer", "FlushBuffer", "ExequeSync", "Reset"; "PushPrim" and the entries in hex (eight
// digits each, sixteen when the high half is not zero); "SetTexpageMode" and "SetDisplayMode" with the
// word in hex; every other call its name and its arguments in decimal; the hooks as "image_loaded x y w
// h", "image_moved x y w h to_x to_y" and "prim_filter count page" (page in hex).

#include <string>
#include <vector>

#include "psrt/gpu_hooks.h"
#include "psrt/gpu_renderer.h"

namespace kesh::test {

class RecordingRenderer final : public PsrtRenderer {
public:
    RecordingRenderer();
    ~RecordingRenderer() override;
    RecordingRenderer(const RecordingRenderer &) = delete;
    RecordingRenderer &operator=(const RecordingRenderer &) = delete;

    const std::vector<std::string> &calls() const { return calls_; }
    // Every image loaded into video memory while keep_loads is on: its rectangle and its words, copied as
    // the call gave them (so the caller must hold them all: tests of the library's refusals leave it off).
    struct Load {
        RECT rect;
        std::vector<uint16_t> words;
    };
    void keep_loads(bool on) { keep_loads_ = on; }
    const std::vector<Load> &loads() const { return loads_; }
    // The trace so far, which starts again empty.
    std::vector<std::string> take();
    void clear() {
        calls_.clear();
        loads_.clear();
    }

    // What the remaster's primitive filter answers: the entries it claims to have drawn (0: none).
    void set_prim_filter_answer(int entries) { prim_filter_answer_ = entries; }
    int prim_filter_answer() const { return prim_filter_answer_; }
    // The words the filter was last given.
    const std::vector<uint32_t> &prim_filter_words() const { return prim_filter_words_; }

    void record(std::string line) { calls_.push_back(std::move(line)); }
    void record_filter_words(const uint32_t *words, int count) { prim_filter_words_.assign(words, words + count); }

    void ResetBuffer() override;
    void FlushBuffer() override;
    void PushPrim(const uint64_t *entries, int count) override;
    void SetTexpageMode(uint32_t word) override;
    void SetTextureWindow(uint32_t mask_x, uint32_t mask_y, uint32_t off_x, uint32_t off_y) override;
    void SetMask(uint32_t set, uint32_t check) override;
    void SetAreaStart(int x, int y) override;
    void SetAreaEnd(int x, int y) override;
    void SetOffset(int x, int y) override;
    int SetHorizontalGrid(int source_width, int target_width) override;
    void LoadImage(const RECT &rect, const void *pixels) override;
    void StoreImage(const RECT &rect, void *pixels) override;
    void ExequeSync() override;
    void MoveImage(const RECT &rect, int x, int y) override;
    void ClearImage(const RECT &rect, uint8_t r, uint8_t g, uint8_t b) override;
    void Reset() override;
    void DisplayEnable(int on) override;
    void DisplayArea(int x, int y) override;
    void DisplayHorizontalRange(int start, int end) override;
    void DisplayVerticalRange(int start, int end) override;
    void SetDisplayMode(uint32_t mode) override;

private:
    std::vector<std::string> calls_;
    std::vector<Load> loads_;
    bool keep_loads_ = false;
    std::vector<uint32_t> prim_filter_words_;
    int prim_filter_answer_ = 0;
    PsrtRenderer *previous_ = nullptr;
    KeshGpuHooks previous_hooks_ = {};
    RecordingRenderer *previous_recorder_ = nullptr;
};

}  // namespace kesh::test
