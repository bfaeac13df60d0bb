#pragma once
// The benchmarks' resident program: either every game state waits frames for ever (an empty host
// step), or the first game state notes when it began and quits.

enum class BenchBoot { kEmptyFrames, kQuitAtFirstStep };
extern BenchBoot g_bench_boot;
