#pragma once
// Every graphics test starts from a reset library, an empty queue and texture-page state 0, with the
// recording renderer installed and its trace empty.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "psrt/gpu.h"
#include "psrt/gpu_queue.h"
#include "psrt/sdk_misc.h"
#include "tests/support/recording_renderer.h"

namespace psrt_gpu_test {

using Trace = std::vector<std::string>;

class GpuTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetVideoMode(PSRT_VIDEO_MODE_NTSC);
        ResetGraph(5);
        Psrt_GpuWriteGP0(0xE100'0000);
        DrawSync(0);
        trace_.clear();
    }

    void TearDown() override {
        DrawSync(0);
        SetGraphDebug(0);
        SetVideoMode(PSRT_VIDEO_MODE_NTSC);
    }

    // Queues the chain from `p`, syncs, and returns what the renderer saw.
    Trace draw(const void *p) {
        DrawOTag(p);
        return sync();
    }

    Trace sync() {
        DrawSync(0);
        return trace_.take();
    }

    // What a sync adds around the decoded lines.
    static Trace synced(const Trace &lines) {
        Trace t = {"ResetBuffer"};
        t.insert(t.end(), lines.begin(), lines.end());
        t.push_back("FlushBuffer");
        return t;
    }

    kesh::test::RecordingRenderer trace_;
};

}  // namespace psrt_gpu_test
