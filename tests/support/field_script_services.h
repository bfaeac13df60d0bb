#pragma once
// What the fakes of the scripts' unbuilt services answer: a value by function name, or a pointer.

#include <cstdint>
#include <map>
#include <string>

namespace kesh::test {

struct ScriptServiceAnswers {
    std::map<std::string, int32_t> values;
    std::map<std::string, void *> pointers;
};

extern ScriptServiceAnswers g_script_service_answers;

// The value the test set for `name`, 0 otherwise.
int32_t script_service_answer(const char *name);

}  // namespace kesh::test
