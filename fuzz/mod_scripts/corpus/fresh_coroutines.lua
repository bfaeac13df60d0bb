-- expect: million instructions
while true do
  local co = coroutine.create(function() for i = 1, 1e9 do end end)
  coroutine.resume(co)
end
