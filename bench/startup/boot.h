#pragma once
// The benchmarks' resident program: every game state waits frames for ever (an empty host step), or the
// first game state notes when it began and quits, or it shows its first frame, notes when that frame was
// presented and quits.

enum class BenchBoot { kEmptyFrames, kQuitAtFirstStep, kQuitAtFirstFrame };
extern BenchBoot g_bench_boot;
