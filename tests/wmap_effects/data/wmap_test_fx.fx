# The engine test's member as data: the same timeline and phases as its hand-bound twin.
member wmap_test_fx
step tint 0x102045 start 2 start 1 wait 3
step event_active 1 wait 1
sequence 1
phase log 2 1
phase log 3 2
sequence 2 first_step
phase log 2 3
