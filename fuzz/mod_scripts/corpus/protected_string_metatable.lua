-- expect: table expected
setmetatable(getmetatable(''), {})
