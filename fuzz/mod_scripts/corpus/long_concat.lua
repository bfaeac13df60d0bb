-- expect: million instructions
table.concat(setmetatable({}, {__index = table.concat}), '', 1, 1e15)
