-- expect: million instructions
local s = string.rep('a', 100000)
while true do s = s:gsub('a', 'a') end
