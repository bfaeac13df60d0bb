-- expect: million instructions
local function f() return f() end
f()
