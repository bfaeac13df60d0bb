#pragma once
// Link-time fakes of the field runtime's neighbours the test leaves out (the battle's start and get-up
// without healing) and of the scene change it asks for, for the runtime's own tests: each records its call
// in the field fakes' list.
