/*
 * Splits a script held in the environment into space-separated words, handed out one per call.
 */
#include "tests/support/program_script.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace kesh::test {

ProgramScript::ProgramScript(const char *variable) {
    if (const char *text = std::getenv(variable); text != nullptr) {
        std::snprintf(words_, sizeof words_, "%s", text);
    }
}

const char *ProgramScript::next() {
    // strtok_r takes the buffer once, then continues from save_; it overwrites separators in
    // words_.
    char *word = strtok_r(started_ ? nullptr : words_, " ", &save_);
    started_ = true;
    return word;
}

int ProgramScript::number() {
    const char *word = next();
    return word != nullptr ? std::atoi(word) : 0;
}

void say(const char *line) {
    char text[128];
    // snprintf returns the uncut length, so the write is capped at 127 bytes.
    const int n = std::snprintf(text, sizeof text, "%s\n", line);
    (void)!::write(STDOUT_FILENO, text, static_cast<size_t>(n < static_cast<int>(sizeof text) ? n : sizeof text - 1));
}

}  // namespace kesh::test
