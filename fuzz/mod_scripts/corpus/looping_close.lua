-- expect: million instructions
do
  local x <close> = setmetatable({}, {__close = function() while true do end end})
  error('leave')
end
