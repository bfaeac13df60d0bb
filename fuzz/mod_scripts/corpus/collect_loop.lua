-- expect: million instructions
local big = {} for i = 1, 150000 do big[i] = {i} end
while true do collectgarbage() end
