-- expect: million instructions
local t = {} for i = 1, 400000 do t[i] = i end
while true do table.unpack(t) end
