#pragma once
// What the scripted resident programs of whole-program tests share: their script, words read in order from
// an environment variable, and their lines on standard output. No test framework: the programs link it.

namespace kesh::test {

class ProgramScript {
public:
    // The words of `variable` (up to 511 bytes of it); none when it is unset.
    explicit ProgramScript(const char *variable);
    ProgramScript(const ProgramScript &) = delete;
    ProgramScript &operator=(const ProgramScript &) = delete;

    // The next word, or null after the last.
    const char *next();
    // The next word as a number; 0 when there is none.
    int number();

private:
    char words_[512] = "";
    char *save_ = nullptr;
    bool started_ = false;
};

// One line on standard output, written at once: the test reads it even when the program dies next.
void say(const char *line);

}  // namespace kesh::test
