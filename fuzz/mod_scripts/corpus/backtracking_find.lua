-- expect: million instructions
string.find(string.rep('a', 2000), '.-.-b')
