#pragma once
// The card screens' card calls (the console library's open, close, read, write, erase and rename) as a test
// program brings them in place of the host's: each call goes on to the host's card service, unless the test
// chose it to fail; and a test can cut the power after any call. A program that links this layer's object
// library gets these calls instead of the host's own (which only add the boundary reports).

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace kesh::test {

enum class CardCall : size_t { Create, Open, Close, Read, Write, Erase, Rename };
inline constexpr size_t kCardCallKinds = 7;

// What a cut throws, once the call it follows has done all its work on the card.
struct CardCut {
    int calls;  // the calls made, the last one included
};

class FaultyCard {
public:
    // The one layer; reset() before each test.
    static FaultyCard &get();

    void reset();
    // Calls n, n + 1, ... n + count − 1 of that kind (counted from 1) fail as the host's failures do: a
    // create or open gives -1, a write -1 with the error event, an erase or a rename 0.
    void fail(CardCall kind, int nth, int count = 1);
    // After the n-th call of any kind (counted from 1) the call throws CardCut; 0: never.
    void cut_after(int calls) { cut_after_ = calls; }

    int calls() const { return calls_; }
    // One line a call: its kind, its paths or handle, and what it answered.
    const std::vector<std::string> &log() const { return log_; }

    // Used by the calls themselves.
    bool fails(CardCall kind);
    void done(std::string line);

private:
    std::array<int, kCardCallKinds> seen_{};
    std::vector<std::array<int, 3>> failures_;  // kind, first, last
    int calls_ = 0;
    int cut_after_ = 0;
    std::vector<std::string> log_;
};

}  // namespace kesh::test
