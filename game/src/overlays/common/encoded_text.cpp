// Walks of the game's text encoding, and the number and hexadecimal fields of save titles and names.
#include "game/src/overlays/common/encoded_text.h"

#include "game/src/overlays/field/ui/text_encoding.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Measures, copies and appends encoded text by whole characters, so that a cut never splits one,
// and converts numbers to and from the digit fields of titles and names. The walks take each
// character's length from field_text_decode, except terminate_multibyte_text, which uses a simple
// lead-byte test. Writers end their text with a zero byte, apart from the single-character
// hex_nibble_to_ascii.
constexpr uint8_t kFullWidthLead = 0x82;
// Shift-JIS places the full-width digits in a row from 0x82 0x4F, so adding the digit gives the
// second byte.
constexpr uint8_t kFullWidthZero = 0x4F;
constexpr uint32_t kLargestDecimal = 999'999;
constexpr uint32_t kDecimalPlaces[] = {100'000, 10'000, 1'000, 100, 10, 1};
// Full-width M, A, X: what a number too large for six digits shows.
constexpr uint8_t kTooLarge[] = {0x82, 0x6C, 0x82, 0x60, 0x82, 0x77};

constexpr char kHexCharacters[] = "0123456789ABCDEF";
constexpr int kNibbles = 8;
constexpr size_t kSuffixDigits = 2;

// Expects a character that is_hex_digit accepts. Setting bit 0x20 folds upper case to lower, so
// 'B' and 'b' both give 11.
uint32_t hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return static_cast<uint32_t>(c - '0');
    }
    return static_cast<uint32_t>((c | 0x20) - 'a' + 10);
}

bool is_multibyte_lead(uint8_t byte) { return byte >= 0x80; }

}  // namespace

size_t encoded_character_bytes(const uint8_t *at, size_t available) {
    return field_text_decode(at, available).bytes;
}

// Looks for the zero at character starts, so a zero inside a longer character does not end the
// text. No value means that no terminator was found within the limit.
std::optional<size_t> encoded_text_span(const uint8_t *text, size_t limit) {
    size_t at = 0;
    while (at < limit) {
        if (text[at] == 0) {
            return at;
        }
        at += encoded_character_bytes(text + at, limit - at);
    }
    return std::nullopt;
}

// Has no limit, so the text must be terminated.
int32_t encoded_text_byte_length(const uint8_t *text) {
    size_t at = 0;
    while (text[at] != 0) {
        at += encoded_character_bytes(text + at);
    }
    return static_cast<int32_t>(at);
}

int32_t encoded_text_copy(uint8_t *destination, size_t room, const uint8_t *source, size_t source_bytes) {
    if (room == 0) {
        return 0;
    }
    size_t at = 0;
    while (at < source_bytes && source[at] != 0) {
        const size_t bytes = encoded_character_bytes(source + at, source_bytes - at);
        // A character cut by the source's end is not copied; the terminator needs the last byte of the room.
        if (bytes > source_bytes - at || bytes > room - 1 - at) {
            break;
        }
        at += bytes;
    }
    std::memmove(destination, source, at);
    destination[at] = 0;
    return static_cast<int32_t>(at);
}

size_t encoded_text_append(uint8_t *destination, size_t room, const uint8_t *source, size_t source_bytes) {
    const std::optional<size_t> length = encoded_text_span(destination, room);
    if (!length) {
        // An unterminated destination is left unchanged. The answer room marks this case, since a
        // successful append returns at most room - 1.
        return room;
    }
    return *length + static_cast<size_t>(
                         encoded_text_copy(destination + *length, room - *length, source, source_bytes));
}

// Returns the address of the terminator, so more text can follow there. The longest result is six
// digits, 13 bytes with the zero.
uint8_t *format_decimal(uint8_t *destination, uint32_t value) {
    uint8_t *out = destination;
    if (value > kLargestDecimal) {
        out = std::copy(std::begin(kTooLarge), std::end(kTooLarge), out);
        *out = 0;
        return out;
    }
    bool started = false;
    for (uint32_t place : kDecimalPlaces) {
        const uint32_t digit = value / place % 10;
        // Leading zeros are skipped until a nonzero digit or the last place: 1204 gives 82 50 82
        // 51 82 4F 82 53, and 0 gives one full-width zero.
        started = started || digit != 0 || place == 1;
        if (started) {
            *out++ = kFullWidthLead;
            *out++ = static_cast<uint8_t>(kFullWidthZero + digit);
        }
    }
    *out = 0;
    return out;
}

// max_digits keeps the leading digits, not the low ones: 0x1A2B with a limit of 2 gives "1A".
void format_hex(char *destination, uint32_t value, int32_t max_digits) {
    char *out = destination;
    int written = 0;
    for (int n = kNibbles - 1; n >= 0 && written < max_digits; --n) {
        const uint32_t nibble = value >> (4 * n) & 0xF;
        // Leading zeros are skipped, but the last nibble is always shown.
        if (written == 0 && nibble == 0 && n != 0) {
            continue;
        }
        hex_nibble_to_ascii(out++, nibble);
        ++written;
    }
    *out = 0;
}

void hex_nibble_to_ascii(char *destination, uint32_t nibble) { *destination = nibble < 16 ? kHexCharacters[nibble] : '_'; }

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }

// Stops at the first character that is not a hexadecimal digit. Text without digits gives 0, the
// same as "0".
uint32_t parse_hex(std::string_view text, int32_t max_digits) {
    uint32_t value = 0;
    for (size_t i = 0; i < text.size() && static_cast<int64_t>(i) < max_digits && is_hex_digit(text[i]); ++i) {
        value = value << 4 | hex_value(text[i]);
    }
    return value;
}

size_t skip_hex_digits(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && is_hex_digit(text[at])) {
        ++at;
    }
    return at;
}

// Skips the leading hexadecimal digits and one separator, then reads up to two digits: "12AB_3C"
// gives 0x3C. Without a separator the answer is 0.
uint32_t parse_hex_suffix_byte(std::string_view text) {
    const size_t marker = skip_hex_digits(text);
    if (marker >= text.size()) {
        return 0;
    }
    return parse_hex(text.substr(marker + 1), kSuffixDigits);
}

void terminate_multibyte_text(uint8_t *title) {
    size_t at = 0;
    while (at < kCardTitleBytes) {
        if (title[at] == 0) {
            // Clears the whole rest of the field, so no bytes of an older, longer title remain
            // behind the terminator.
            std::memset(title + at, 0, kCardTitleBytes - at);
            return;
        }
        // A high byte takes the next one with it, so a zero in second place is not seen as the
        // end.
        at += is_multibyte_lead(title[at]) ? 2 : 1;
    }
}
