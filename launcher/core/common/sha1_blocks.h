#pragma once
// The SHA-1 compression function in its two forms: portable C++ and the x86 SHA extensions, which
// the digest picks at run time. Shared with the tests and the benchmark, which compare them.

#include <cstddef>
#include <cstdint>

namespace kesh::launcher::sha1_blocks {

using Function = void (*)(std::uint32_t state[5], const std::uint8_t *blocks, std::size_t count);

// Compresses `count` 64-byte blocks into `state`.
void portable(std::uint32_t state[5], const std::uint8_t *blocks, std::size_t count);
// The same with the SHA extensions; call only when the CPU has them.
void extensions(std::uint32_t state[5], const std::uint8_t *blocks, std::size_t count);

// The fastest form this CPU runs, chosen once.
Function chosen();

}  // namespace kesh::launcher::sha1_blocks
