-- expect: million instructions
local s = string.rep('x', 2^22)
while true do local _ = s .. s end
