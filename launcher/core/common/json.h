#pragma once
// The one JSON value type of both programs: mod manifests, launcher settings and catalogues.
// Strings are byte strings: escapes are decoded to UTF-8, every other byte passes through unchecked.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kesh::launcher {

class Json {
public:
    enum class Type { Null = 0, Bool = 1, Integer = 2, Real = 3, String = 4, Array = 5, Object = 6 };
    using Array = std::vector<Json>;
    // std::string compares its bytes as unsigned values, a prefix first: the order the files keep.
    using Object = std::map<std::string, Json, std::less<>>;

    Json() noexcept : type_(Type::Null) {}
    Json(bool value) noexcept : type_(Type::Bool), bool_(value) {}
    Json(int value) noexcept : type_(Type::Integer), integer_(value) {}
    Json(int64_t value) noexcept : type_(Type::Integer), integer_(value) {}
    Json(double value) noexcept : type_(Type::Real), real_(value) {}
    Json(std::string value) noexcept : type_(Type::String), string_(std::move(value)) {}
    Json(const char *text) : type_(Type::String), string_(text) {}  // text must not be null
    Json(Array &&value) noexcept : type_(Type::Array), array_(std::move(value)) {}
    Json(Object &&value) noexcept : type_(Type::Object), object_(std::move(value)) {}

    Json(const Json &other);
    Json(Json &&other) noexcept;
    Json &operator=(const Json &other);
    Json &operator=(Json &&other) noexcept;
    ~Json() { destroy(); }

    // Reads one document. On failure returns nothing and, when `error` is given, sets it to
    // the first error's message, " at byte " and its position.
    static std::optional<Json> parse(std::string_view text, std::string *error = nullptr);

    // Compact, or indented by two spaces a level and ending with a line feed. Returns an empty
    // string (which no value writes as) for a value the reader would refuse: one holding a
    // non-finite real, or nested deeper than the reader accepts.
    std::string dump(bool pretty = false) const;

    Type type() const { return type_; }
    bool as_bool(bool fallback) const { return type_ == Type::Bool ? bool_ : fallback; }
    int64_t as_int(int64_t fallback) const { return type_ == Type::Integer ? integer_ : fallback; }
    double as_real(double fallback) const;
    const std::string &as_string() const;
    const Array &as_array() const;
    const Object &as_object() const;

    // The member with that key; none when absent or when this is not an object.
    const Json *find(std::string_view key) const;
    // Turns a non-object into an empty object first; inserts a null member when absent.
    Json &operator[](std::string_view key);
    // Turns a non-array into an empty array first.
    void push_back(Json value);

private:
    void destroy() noexcept;
    void become(Type type) noexcept;

    Type type_;
    union {
        bool bool_;
        int64_t integer_;
        double real_;
        std::string string_;
        Array array_;
        Object object_;
    };
};

}  // namespace kesh::launcher
