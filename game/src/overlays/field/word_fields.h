#pragma once
// Fields packed into a stored word. The records keep each word as the console stores it and name every
// field once by its mask; the helpers read and write a field through its mask, from the mask's lowest bit up,
// so no accessor shifts by hand.

#include <bit>
#include <concepts>
#include <cstdint>

template <std::unsigned_integral Word>
constexpr uint32_t word_field(Word word, Word mask) {
    return static_cast<uint32_t>((word & mask) >> std::countr_zero(mask));
}

// The word with the field replaced by the low bits of `value`; the bits outside the mask stay.
template <std::unsigned_integral Word>
constexpr Word with_word_field(Word word, Word mask, uint32_t value) {
    const Word placed = static_cast<Word>(static_cast<Word>(value) << std::countr_zero(mask));
    return static_cast<Word>((word & static_cast<Word>(~mask)) | (placed & mask));
}

// A field that holds a two's-complement number of its own width.
template <std::unsigned_integral Word>
constexpr int32_t signed_word_field(Word word, Word mask) {
    const int width = std::popcount(mask);
    const uint32_t raw = word_field(word, mask);
    const uint32_t sign = uint32_t{1} << (width - 1);
    return static_cast<int32_t>(raw ^ sign) - static_cast<int32_t>(sign);
}

// The flag words of the records: one bit, set or clear.
template <std::unsigned_integral Word>
constexpr Word with_word_flag(Word word, Word bit, bool on) {
    return static_cast<Word>(on ? (word | bit) : (word & static_cast<Word>(~bit)));
}
