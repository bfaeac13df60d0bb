-- expect: mods can't use __gc
setmetatable({}, {__gc = function() while true do end end})
