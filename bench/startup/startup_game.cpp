// The game program with the benchmarks' resident program, which quits at the first host step.
#include "bench/startup/boot.h"
#include "src/core/startup.h"

int main(int argc, char **argv) {
    g_bench_boot = BenchBoot::kQuitAtFirstStep;
    return kesh_native_main(argc, argv);
}
