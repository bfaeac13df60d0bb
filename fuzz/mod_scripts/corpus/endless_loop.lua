-- expect: million instructions
while true do end
