#pragma once
// Heap allocations counted over a whole program: linking this replaces the global operator new with one that
// counts, for benchmarks that promise no allocation per frame.

namespace kesh::test {

// Allocations made through operator new since the program started.
long heap_allocations();

}  // namespace kesh::test
