-- expect: resulting string too large
string.rep('x', 2^31)
