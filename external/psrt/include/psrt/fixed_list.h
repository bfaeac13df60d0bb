#pragma once
// The layer's fixed-size tables: a plain array filled from the front, oldest entry first. Nothing is
// allocated; an append to a full list is refused and the caller drops the entry with a warning of its own.

#include <array>
#include <cstddef>
#include <optional>

template <typename T, size_t Capacity>
class PsrtFixedList {
public:
    static constexpr size_t capacity = Capacity;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    bool full() const { return size_ == Capacity; }
    const T &operator[](size_t i) const { return items_[i]; }

    // False when the list is full; the entry is then not stored.
    [[nodiscard]] bool append(const T &item) {
        if (size_ == Capacity) {
            return false;
        }
        items_[size_++] = item;
        return true;
    }

    // Removes the oldest entry; the others move down one place.
    std::optional<T> take_oldest() {
        if (size_ == 0) {
            return std::nullopt;
        }
        T oldest = items_[0];
        for (size_t i = 1; i < size_; ++i) {
            items_[i - 1] = items_[i];
        }
        items_[--size_] = T{};
        return oldest;
    }

    void clear() {
        items_.fill(T{});
        size_ = 0;
    }

private:
    std::array<T, Capacity> items_{};
    size_t size_ = 0;
};
