-- expect: 32 MB of memory
local t = {} for i = 1, 100 do t[i] = string.rep('x', 2^24 + i) end
