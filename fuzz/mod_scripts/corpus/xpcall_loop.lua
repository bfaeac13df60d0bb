-- expect: million instructions
while true do xpcall(function() while true do end end, function(m) return m end) end
