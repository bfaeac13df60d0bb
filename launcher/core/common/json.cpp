#include "launcher/core/common/json.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <new>

namespace kesh::launcher {

namespace {

// The reader's only bound on its recursion: 65 nested containers read, a 66th fails. The writer
// refuses the same depth so that everything it writes reads back.
constexpr int kMaxDepth = 65;

const std::string &empty_string() {
    static const std::string value;
    return value;
}
const Json::Array &empty_array() {
    static const Json::Array value;
    return value;
}
const Json::Object &empty_object() {
    static const Json::Object value;
    return value;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Bytes a string copies as they stand: everything but the closing quote, the backslash and the
// control bytes below 0x20.
constexpr std::array<bool, 256> kPlainStringByte = [] {
    std::array<bool, 256> table{};
    for (int b = 0x20; b < 256; ++b) table[b] = b != '"' && b != '\\';
    return table;
}();

// What each escape letter after a backslash stands for; 0 marks an invalid letter ('u' is read apart).
constexpr std::array<char, 256> kEscapedByte = [] {
    std::array<char, 256> table{};
    table['"'] = '"';
    table['\\'] = '\\';
    table['/'] = '/';
    table['b'] = '\b';
    table['f'] = '\f';
    table['n'] = '\n';
    table['r'] = '\r';
    table['t'] = '\t';
    return table;
}();

// How the writer escapes each byte: 0 raw, 'u' as \u00XX, any other letter as a backslash and it.
constexpr std::array<char, 256> kWrittenEscape = [] {
    std::array<char, 256> table{};
    for (int b = 0; b < 0x20; ++b) table[b] = 'u';
    table['\t'] = 't';
    table['\n'] = 'n';
    table['\r'] = 'r';
    table['"'] = '"';
    table['\\'] = '\\';
    return table;
}();

void append_utf8(std::string &out, uint32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// The nearest double to a number already checked against the grammar. The C locale is used
// explicitly: the launcher's toolkit switches the process to the user's locale, whose decimal
// separator may not be a point.
double to_double(const char *begin, const char *end) {
    double value = 0;
    const auto result = std::from_chars(begin, end, value);
    if (result.ec != std::errc::result_out_of_range) return value;
    // Past the range of a double: the nearest value is an infinity or zero, as strtod rounds it.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    const std::string text(begin, end);
    return strtod_l(text.c_str(), nullptr, c_locale);
}

class Reader {
public:
    explicit Reader(std::string_view text) : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

    bool document(Json &out) {
        if (!value(out, 0)) return false;
        skip_whitespace();
        if (p_ != end_) return fail("unexpected text after the value");
        return true;
    }

    std::string error() const { return std::string(message_) + " at byte " + std::to_string(position_); }

private:
    bool fail(const char *message) {
        message_ = message;
        position_ = static_cast<size_t>(p_ - begin_);
        return false;
    }

    void skip_whitespace() {
        while (p_ != end_ && is_space(*p_)) ++p_;
    }

    bool step_over(char byte) {
        if (p_ == end_ || *p_ != byte) return false;
        ++p_;
        return true;
    }

    bool literal(std::string_view word) {
        if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
        p_ += word.size();
        return true;
    }

    bool value(Json &out, int depth) {
        if (depth >= kMaxDepth) return fail("nesting too deep");
        skip_whitespace();
        if (p_ == end_) return fail("unexpected end of text");
        switch (*p_) {
        case '"': {
            std::string text;
            if (!string(text)) return false;
            out = Json(std::move(text));
            return true;
        }
        case '[': return array(out, depth);
        case '{': return object(out, depth);
        case 't':
            if (literal("true")) {
                out = Json(true);
                return true;
            }
            break;
        case 'f':
            if (literal("false")) {
                out = Json(false);
                return true;
            }
            break;
        case 'n':
            if (literal("null")) return true;  // `out` is null already
            break;
        default: break;
        }
        return number(out);
    }

    bool array(Json &out, int depth) {
        ++p_;
        skip_whitespace();
        Json::Array items;
        if (step_over(']')) {
            out = Json(std::move(items));
            return true;
        }
        for (;;) {
            items.emplace_back();
            if (!value(items.back(), depth + 1)) return false;
            skip_whitespace();
            if (step_over(',')) continue;
            if (step_over(']')) break;
            return fail("expected ',' or ']'");
        }
        out = Json(std::move(items));
        return true;
    }

    bool object(Json &out, int depth) {
        ++p_;
        skip_whitespace();
        Json::Object members;
        if (step_over('}')) {
            out = Json(std::move(members));
            return true;
        }
        for (;;) {
            skip_whitespace();
            if (p_ == end_ || *p_ != '"') return fail("expected an object key");
            std::string key;
            if (!string(key)) return false;
            skip_whitespace();
            if (p_ == end_ || *p_ != ':') return fail("expected ':'");
            ++p_;
            // Written files keep their keys sorted, so the end is usually the right place.
            const size_t count = members.size();
            const auto member = members.try_emplace(members.end(), std::move(key));
            if (members.size() != count) {
                if (!value(member->second, depth + 1)) return false;
            } else {
                Json repeated;
                if (!value(repeated, depth + 1)) return false;
                return fail("duplicate object key");
            }
            skip_whitespace();
            if (step_over(',')) continue;
            if (step_over('}')) break;
            return fail("expected ',' or '}'");
        }
        out = Json(std::move(members));
        return true;
    }

    // Four hex digits after "\u"; the position ends past a bad digit, or after the u when the
    // text is too short.
    bool hex4(uint32_t &code) {
        if (end_ - p_ < 4) return fail("invalid \\u escape");
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hex_digit(*p_++);
            if (digit < 0) return fail("invalid \\u escape");
            code = code << 4 | static_cast<uint32_t>(digit);
        }
        return true;
    }

    // The low half of a surrogate pair, which must follow its high half at once as "\uXXXX".
    bool low_surrogate(uint32_t &code) {
        if (end_ - p_ < 6 || p_[0] != '\\' || p_[1] != 'u') return fail("invalid surrogate pair");
        code = 0;
        for (int i = 2; i < 6; ++i) {
            const int digit = hex_digit(p_[i]);
            if (digit < 0) return fail("invalid surrogate pair");
            code = code << 4 | static_cast<uint32_t>(digit);
        }
        p_ += 6;
        if (code < 0xDC00 || code > 0xDFFF) return fail("invalid surrogate pair");
        return true;
    }

    bool string(std::string &out) {
        ++p_;
        for (;;) {
            const char *run = p_;
            while (p_ != end_ && kPlainStringByte[static_cast<uint8_t>(*p_)]) ++p_;
            out.append(run, p_);
            if (p_ == end_) return fail("unterminated string");
            const uint8_t byte = static_cast<uint8_t>(*p_++);
            if (byte == '"') return true;
            if (byte < 0x20) return fail("control character in string");
            if (p_ == end_) return fail("unterminated string");
            const char letter = *p_++;
            if (letter != 'u') {
                const char escaped = kEscapedByte[static_cast<uint8_t>(letter)];
                if (escaped == 0) return fail("invalid escape");
                out.push_back(escaped);
                continue;
            }
            uint32_t code = 0;
            if (!hex4(code)) return false;
            if (code >= 0xD800 && code <= 0xDBFF) {
                uint32_t low = 0;
                if (!low_surrogate(low)) return false;
                code = 0x10000 + (code - 0xD800) * 0x400 + (low - 0xDC00);
            } else if (code >= 0xDC00 && code <= 0xDFFF) {
                return fail("unpaired surrogate");
            }
            append_utf8(out, code);
        }
    }

    bool digits() {
        const char *start = p_;
        while (p_ != end_ && is_digit(*p_)) ++p_;
        return p_ != start;
    }

    bool number(Json &out) {
        const char *start = p_;
        if (p_ != end_ && *p_ == '-') ++p_;
        const char *integer_digits = p_;
        if (!digits()) return fail("invalid value");
        if (*integer_digits == '0' && p_ - integer_digits > 1) return fail("leading zero");
        bool integral = true;
        if (p_ != end_ && *p_ == '.') {
            ++p_;
            if (!digits()) return fail("invalid fraction");
            integral = false;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (!digits()) return fail("invalid exponent");
            integral = false;
        }
        if (integral) {
            int64_t value = 0;
            if (std::from_chars(start, p_, value).ec == std::errc()) {
                out = Json(value);
                return true;
            }
        }
        out = Json(to_double(start, p_));
        return true;
    }

    const char *begin_;
    const char *p_;
    const char *end_;
    const char *message_ = "";
    size_t position_ = 0;
};

// The writer fills one buffer through a cursor: every piece is copied in with a single check for room, and
// numbers are formatted straight into it. The buffer is sized once from a measure of the value, which is exact
// but for escapes and real numbers; it grows only when those overrun it.
class Writer {
public:
    explicit Writer(bool pretty) : pretty_(pretty) {}

    // False when the value holds something the reader would refuse.
    bool write(const Json &json) {
        size_t bytes = pretty_ ? 1 : 0;
        if (!measure(json, 0, bytes)) return false;
        // Integers are measured exactly but formatted where the longest fits: room for that at the end.
        grow(bytes + kIntegerBytes);
        value(json, 0);
        if (pretty_) put('\n');
        return true;
    }

    std::string take() {
        out_.resize(static_cast<size_t>(cursor_ - out_.data()));
        return std::move(out_);
    }

private:
    // The longest a number is written: a 64-bit integer in 20 bytes, a real as "%.17g" in 24.
    static constexpr size_t kIntegerBytes = 20;
    static constexpr size_t kRealBytes = 24;

    // A line feed, then two spaces for each level the writer allows; a comma before that.
    static constexpr size_t kIndentRun = 2 + 2 * kMaxDepth;
    static constexpr std::array<char, kIndentRun> kBreak = [] {
        std::array<char, kIndentRun> run{};
        run[0] = ',';
        run[1] = '\n';
        for (size_t i = 2; i < run.size(); ++i) run[i] = ' ';
        return run;
    }();

    // The decimal digits of the integer and its sign.
    static size_t integer_bytes(int64_t value) {
        uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
        size_t bytes = value < 0 ? 2 : 1;
        for (; magnitude >= 10; magnitude /= 10) ++bytes;
        return bytes;
    }

    // The bytes the value takes, adding to `bytes`, with strings counted unescaped and reals at their
    // longest; false for a value the writer refuses.
    bool measure(const Json &json, int depth, size_t &bytes) const {
        if (depth >= kMaxDepth) return false;
        switch (json.type()) {
        case Json::Type::Null: bytes += 4; return true;
        case Json::Type::Bool: bytes += 5; return true;
        case Json::Type::Integer: bytes += integer_bytes(json.as_int(0)); return true;
        case Json::Type::Real: bytes += kRealBytes; return std::isfinite(json.as_real(0));
        case Json::Type::String: bytes += 2 + json.as_string().size(); return true;
        case Json::Type::Array: {
            const Json::Array &items = json.as_array();
            // Each item after a comma (or the bracket) on a line of its own, and the closing line.
            bytes += 2 + items.size() * (1 + line_bytes(depth + 1)) + line_bytes(depth);
            for (const Json &item : items) {
                if (!measure(item, depth + 1, bytes)) return false;
            }
            return true;
        }
        case Json::Type::Object: {
            const Json::Object &members = json.as_object();
            bytes += 2 + members.size() * (1 + line_bytes(depth + 1) + 4) + line_bytes(depth);
            for (const auto &[key, member] : members) {
                bytes += key.size();
                if (!measure(member, depth + 1, bytes)) return false;
            }
            return true;
        }
        }
        return false;
    }

    // The value as measured: nothing left to refuse.
    void value(const Json &json, int depth) {
        switch (json.type()) {
        case Json::Type::Null: put("null", 4); return;
        case Json::Type::Bool:
            if (json.as_bool(false)) {
                put("true", 4);
            } else {
                put("false", 5);
            }
            return;
        case Json::Type::Integer:
            room(kIntegerBytes);
            cursor_ = std::to_chars(cursor_, cursor_ + kIntegerBytes, json.as_int(0)).ptr;
            return;
        case Json::Type::Real: {
            const double real = json.as_real(0);
            // "-0" would read back as the integer 0: a negative zero keeps its sign as a real.
            if (real == 0 && std::signbit(real)) {
                put("-0.0", 4);
                return;
            }
            // "%.17g" in the C locale, whatever the process locale is.
            room(kRealBytes);
            cursor_ = std::to_chars(cursor_, cursor_ + kRealBytes, real, std::chars_format::general, 17).ptr;
            return;
        }
        case Json::Type::String: string(json.as_string()); return;
        case Json::Type::Array: {
            const Json::Array &items = json.as_array();
            if (items.empty()) {
                put("[]", 2);
                return;
            }
            put('[');
            for (size_t i = 0; i < items.size(); ++i) {
                line(depth + 1, i > 0);
                value(items[i], depth + 1);
            }
            line(depth, false);
            put(']');
            return;
        }
        case Json::Type::Object: {
            const Json::Object &members = json.as_object();
            if (members.empty()) {
                put("{}", 2);
                return;
            }
            put('{');
            bool first = true;
            for (const auto &[key, member] : members) {
                line(depth + 1, !first);
                first = false;
                string(key);
                if (pretty_) {
                    put(": ", 2);
                } else {
                    put(':');
                }
                value(member, depth + 1);
            }
            line(depth, false);
            put('}');
            return;
        }
        }
    }

    // The line break and indent of a value at `depth` in the pretty form: none in the compact one.
    size_t line_bytes(int depth) const { return pretty_ ? 1 + 2 * static_cast<size_t>(depth) : 0; }

    // A comma when `comma`, then in the pretty form a line break and the indent of a value at `depth`.
    void line(int depth, bool comma) {
        const size_t skip = comma ? 0 : 1;
        put(kBreak.data() + skip, 1 - skip + line_bytes(depth));
    }

    void string(const std::string &text) {
        static constexpr char kHex[] = "0123456789abcdef";
        put('"');
        const char *p = text.data();
        const char *end = p + text.size();
        while (p != end) {
            const char *run = p;
            while (p != end && kWrittenEscape[static_cast<uint8_t>(*p)] == 0) ++p;
            put(run, static_cast<size_t>(p - run));
            if (p == end) break;
            const uint8_t byte = static_cast<uint8_t>(*p++);
            const char escape = kWrittenEscape[byte];
            if (escape == 'u') {
                const char code[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 15]};
                put(code, sizeof code);
            } else {
                const char code[] = {'\\', escape};
                put(code, sizeof code);
            }
        }
        put('"');
    }

    // Makes room for `bytes` more at the cursor. The checks stay in line in the writing; the growing, which
    // a measured value seldom needs, does not.
    [[gnu::always_inline]] void room(size_t bytes) {
        if (static_cast<size_t>(end_ - cursor_) < bytes) grow(bytes);
    }

    [[gnu::noinline]] void grow(size_t bytes) {
        const size_t used = static_cast<size_t>(cursor_ - out_.data());
        out_.resize(std::max(used + bytes, 2 * out_.size()));
        cursor_ = out_.data() + used;
        end_ = out_.data() + out_.size();
    }

    [[gnu::always_inline]] void put(const char *bytes, size_t count) {
        room(count);
        std::memcpy(cursor_, bytes, count);
        cursor_ += count;
    }

    [[gnu::always_inline]] void put(char byte) {
        room(1);
        *cursor_++ = byte;
    }

    bool pretty_;
    std::string out_;
    char *cursor_ = out_.data();
    char *end_ = cursor_;
};

}  // namespace

Json::Json(const Json &other) : type_(other.type_) {
    switch (type_) {
    case Type::Null: break;
    case Type::Bool: bool_ = other.bool_; break;
    case Type::Integer: integer_ = other.integer_; break;
    case Type::Real: real_ = other.real_; break;
    case Type::String: new (&string_) std::string(other.string_); break;
    case Type::Array: new (&array_) Array(other.array_); break;
    case Type::Object: new (&object_) Object(other.object_); break;
    }
}

Json::Json(Json &&other) noexcept : type_(other.type_) {
    switch (type_) {
    case Type::Null: break;
    case Type::Bool: bool_ = other.bool_; break;
    case Type::Integer: integer_ = other.integer_; break;
    case Type::Real: real_ = other.real_; break;
    case Type::String: new (&string_) std::string(std::move(other.string_)); break;
    case Type::Array: new (&array_) Array(std::move(other.array_)); break;
    case Type::Object: new (&object_) Object(std::move(other.object_)); break;
    }
}

// Both assignments take the source apart first: it may be a member of this very value.
Json &Json::operator=(const Json &other) {
    if (this != &other) {
        Json copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Json &Json::operator=(Json &&other) noexcept {
    if (this != &other) {
        Json taken(std::move(other));
        destroy();
        new (this) Json(std::move(taken));
    }
    return *this;
}

void Json::destroy() noexcept {
    switch (type_) {
    case Type::String: string_.~basic_string(); break;
    case Type::Array: array_.~Array(); break;
    case Type::Object: object_.~Object(); break;
    default: break;
    }
    type_ = Type::Null;
}

void Json::become(Type type) noexcept {
    destroy();
    if (type == Type::Array) new (&array_) Array();
    if (type == Type::Object) new (&object_) Object();
    type_ = type;
}

std::optional<Json> Json::parse(std::string_view text, std::string *error) {
    Reader reader(text);
    Json value;
    if (!reader.document(value)) {
        if (error) *error = reader.error();
        return std::nullopt;
    }
    return value;
}

std::string Json::dump(bool pretty) const {
    Writer writer(pretty);
    if (!writer.write(*this)) return {};
    return writer.take();
}

double Json::as_real(double fallback) const {
    if (type_ == Type::Real) return real_;
    if (type_ == Type::Integer) return static_cast<double>(integer_);
    return fallback;
}

const std::string &Json::as_string() const { return type_ == Type::String ? string_ : empty_string(); }
const Json::Array &Json::as_array() const { return type_ == Type::Array ? array_ : empty_array(); }
const Json::Object &Json::as_object() const { return type_ == Type::Object ? object_ : empty_object(); }

const Json *Json::find(std::string_view key) const {
    if (type_ != Type::Object) return nullptr;
    const auto member = object_.find(key);
    return member == object_.end() ? nullptr : &member->second;
}

Json &Json::operator[](std::string_view key) {
    if (type_ != Type::Object) become(Type::Object);
    auto member = object_.find(key);
    if (member == object_.end()) member = object_.emplace(std::string(key), Json()).first;
    return member->second;
}

void Json::push_back(Json value) {
    if (type_ != Type::Array) become(Type::Array);
    array_.push_back(std::move(value));
}

}  // namespace kesh::launcher
