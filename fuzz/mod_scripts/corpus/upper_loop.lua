-- expect: million instructions
local s = string.rep('x', 2^23)
while true do local _ = s:upper() end
