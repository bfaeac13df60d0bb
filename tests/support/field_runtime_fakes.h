#pragma once
// Link-time fakes of the field runtime's neighbours that are not built (the battle's entry and the records'
// menu slot classes) and of the scene change it asks for, for the runtime's own tests: each records its
// call in the field fakes' list and answers what the test sets here.

#include <cstdint>
#include <set>

namespace kesh::test {

struct FieldRuntimeFakes {
    std::set<int32_t> boss_groups;  // field_group_has_boss
};

extern FieldRuntimeFakes g_field_runtime_fakes;

}  // namespace kesh::test
