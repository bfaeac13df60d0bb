#pragma once
// What the HD screen art's tests share: a remaster folder with the screens' art, the console layer's
// ordering-table walk and a recording HD provider, sprites and the quads their rewritten commands draw.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "psrt/gpu.h"
#include "psrt/sdk_misc.h"
#include "src/gpu/widescreen.h"
#include "src/remaster/hd_pictures.h"
#include "src/remaster/remaster.h"
#include "tests/support/hd_screen_art_folder.h"
#include "tests/support/instant_time.h"
#include "tests/support/recording_hd_renderer.h"
#include "tests/support/recording_renderer.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {

using HdQuad = RecordingHdRenderer::Quad;

inline uint32_t *words_of(SPRT &s) { return reinterpret_cast<uint32_t *>(&s.r0); }
inline uint32_t *words_of(POLY_FT4 &p) { return reinterpret_cast<uint32_t *>(&p.r0); }

inline SPRT screen_sprite(int x, int y, int w, int h, int u = 0, int v = 0) {
    SPRT s{};
    SetSprt(&s);
    s.r0 = s.g0 = s.b0 = 0x80;
    s.x0 = static_cast<int16_t>(x);
    s.y0 = static_cast<int16_t>(y);
    s.w = static_cast<int16_t>(w);
    s.h = static_cast<int16_t>(h);
    s.u0 = static_cast<uint8_t>(u);
    s.v0 = static_cast<uint8_t>(v);
    return s;
}

// A sprite the remaster left alone still reads as a sprite (command 0x64); a rewritten one is a picture
// command (0x1C) whose placement word is 0xFFFFFFFF when it draws nothing.
inline bool rewritten(const uint32_t *code) { return (code[0] >> 24) == 0x1C; }
inline bool draws_nothing(const uint32_t *code) { return rewritten(code) && code[2] == 0xFFFFFFFFu; }

inline int quad_w(const HdQuad &q) { return q.xy[2] - q.xy[0]; }
inline int quad_h(const HdQuad &q) { return q.xy[5] - q.xy[1]; }
inline int quad_uw(const HdQuad &q) { return q.uv[2] - q.uv[0]; }
inline int quad_vh(const HdQuad &q) { return q.uv[5] - q.uv[1]; }

class HdScreenFixture : public ::testing::Test {
protected:
    explicit HdScreenFixture(ScreenArtOptions options = {}) : options_(options) {}

    void SetUp() override {
        use_instant_time();
        SetVideoMode(PSRT_VIDEO_MODE_NTSC);
        ResetGraph(5);
        DrawSync(0);
        write_screen_art(root_.path(), options_);
        kesh_remaster_set_found(root_.str().c_str());
        kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_ALL, 1);
        kesh_native_remaster_set_hd_ui(1);
        kesh_native_remaster_set_text_supported(0);
        kesh_remaster_ui_initialize();
        kesh_native_widescreen_set_enabled(0);
        kesh_native_widescreen_begin_frame(0);
    }
    void TearDown() override {
        DrawSync(0);
        kesh_native_widescreen_begin_frame(0);
        kesh_native_widescreen_set_enabled(0);
        kesh_remaster_set_found(nullptr);
    }

    // Wide-screen switched on. Without a platform window the frame gets no margins: the margins' own
    // rules are checked with explicit margins, the screens here with the margin the frame has.
    int wide() {
        kesh_native_widescreen_set_enabled(1);
        kesh_native_widescreen_begin_frame(1);
        return kesh_native_widescreen_margin();
    }

    // The quads the primitives draw, in ordering-table order (first primitive first).
    template <typename Primitive>
    std::vector<HdQuad> draw(std::vector<Primitive> &primitives) {
        OT_TYPE ot[2];
        ClearOTagR(ot, 2);
        for (auto it = primitives.rbegin(); it != primitives.rend(); ++it) {
            AddPrim(&ot[1], &*it);
        }
        hd_.quads.clear();
        DrawOTag(&ot[1]);
        DrawSync(0);
        return hd_.quads;
    }
    template <typename Primitive>
    std::vector<HdQuad> draw(Primitive &one) {
        std::vector<Primitive> list = {one};
        return draw(list);
    }

    ScreenArtOptions options_;
    TempDir root_;
    RecordingRenderer gpu_;
    RecordingHdRenderer hd_;
};

}  // namespace kesh::test
