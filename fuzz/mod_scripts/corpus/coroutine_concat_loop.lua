-- expect: million instructions
local s = string.rep('x', 2^22)
local co = coroutine.wrap(function() while true do local _ = s .. s end end)
co()
