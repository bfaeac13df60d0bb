// The game program with the benchmarks' resident program, which quits at the first host step, or with
// --first-frame once its first frame is presented.
#include <cstring>

#include "bench/startup/boot.h"
#include "src/core/startup.h"

int main(int argc, char **argv) {
    g_bench_boot = BenchBoot::kQuitAtFirstStep;
    if (argc > 1 && std::strcmp(argv[argc - 1], "--first-frame") == 0) {
        g_bench_boot = BenchBoot::kQuitAtFirstFrame;
        --argc;
    }
    return kesh_native_main(argc, argv);
}
