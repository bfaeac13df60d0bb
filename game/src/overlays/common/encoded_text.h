#pragma once
// The game's own text encoding as the card screens and the sub-screens that share their library walk it, and
// the full-width numbers and hexadecimal fields of save titles and save names.
//
// An encoded text is a byte string ended by a 0 byte that stands where a character would begin; its
// characters are the units of the field's text decoder (game/src/overlays/field/ui/text_encoding.h), so an
// operand or second byte never ends a text and never begins a character.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The bytes of the character at `at`, of which `available` bytes may be read: more than `available` when
// it is not whole there.
size_t encoded_character_bytes(const uint8_t *at, size_t available = SIZE_MAX);

// The text's length when its terminator lies inside the first `limit` bytes, else nothing.
std::optional<size_t> encoded_text_span(const uint8_t *text, size_t limit);

// The length of a text that is known to be terminated, the terminator not counted.
int32_t encoded_text_byte_length(const uint8_t *text);

// Copies the source's characters and a terminator into `room` bytes; a character that does not fit whole
// before the terminator ends the copy there, and so does the end of the source's `source_bytes` (a name
// field that its name fills has no terminator). The bytes copied, the terminator not counted; nothing is
// written when there is no room at all.
int32_t encoded_text_copy(uint8_t *destination, size_t room, const uint8_t *source, size_t source_bytes = SIZE_MAX);
// Copies the source after the destination's text, within the destination's `room` bytes, as the copy does;
// the destination's length afterwards. A destination without a terminator inside its room is left as it is
// (its result is then the room).
size_t encoded_text_append(uint8_t *destination, size_t room, const uint8_t *source, size_t source_bytes = SIZE_MAX);

// The bytes format_decimal may write: six full-width digits and a terminator.
inline constexpr size_t kDecimalTextBytes = 13;
// The value in full-width Shift-JIS digits without leading zeros (0 shows one zero), or the full-width letters
// M, A, X above 999,999, and a terminator; returns the terminator's address.
uint8_t *format_decimal(uint8_t *destination, uint32_t value);

// The bytes format_hex may write: eight digits and a terminator.
inline constexpr size_t kHexTextBytes = 9;
// The value's hexadecimal digits in upper case without leading zeros (0 shows "0"), at most `max_digits` of
// them (the leading ones), and a terminator; only the terminator when max_digits is 0 or less.
void format_hex(char *destination, uint32_t value, int32_t max_digits);
// One character: '0' to '9', 'A' to 'F', or '_' for a value above 15.
void hex_nibble_to_ascii(char *destination, uint32_t nibble);

// Hexadecimal digits are 0-9, A-F and a-f.
bool is_hex_digit(char c);
// The value of at most `max_digits` hexadecimal digits at the text's start (0 when there are none).
uint32_t parse_hex(std::string_view text, int32_t max_digits);
// The digits that begin the text: the index of the first character that is not one.
size_t skip_hex_digits(std::string_view text);
// The suffix field of a save name that follows its hexadecimal serial: the digits are skipped, then one more
// character (the marker), then at most 2 hexadecimal digits are read.
uint32_t parse_hex_suffix_byte(std::string_view text);

// A title field on a card: 64 bytes of Shift-JIS, a byte of 0x80 or more starting a two-byte character.
inline constexpr size_t kCardTitleBytes = 64;
// When a 0 byte stands where a character begins inside the field, every byte from it to the field's end
// becomes 0; otherwise the field is left as it is.
void terminate_multibyte_text(uint8_t *title);
