#pragma once
// Link-time fakes of the field runtime's neighbours that are not built (the battle's start and status tick,
// the records' saved-game services) and of the scene change it asks for, for the runtime's own tests: each
// records its call in the field fakes' list and answers what the test sets here.

#include <cstdint>

namespace kesh::test {

struct FieldRuntimeFakes {
    int32_t land_distance = 0;  // field_get_land_distance
};

extern FieldRuntimeFakes g_field_runtime_fakes;

}  // namespace kesh::test
