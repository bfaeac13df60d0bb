-- expect: million instructions
string.rep('', 1e15)
