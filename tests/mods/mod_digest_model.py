"""The mod digest of a folder, for tests: every regular file below it (links followed, linked folders not
entered), sorted as bytes by relative path, each fed as path, a zero byte, its length in decimal, a zero
byte and its bytes. Prints the digest in lower-case hexadecimal."""
import hashlib
import os
import sys

root = os.fsencode(sys.argv[1])
paths = []
for folder, _, names in os.walk(root):
    for name in names:
        full = os.path.join(folder, name)
        if os.path.isfile(full):
            paths.append(os.path.relpath(full, root))
digest = hashlib.sha256()
for rel in sorted(paths):
    with open(os.path.join(root, rel), 'rb') as f:
        data = f.read()
    digest.update(rel + b'\0' + str(len(data)).encode() + b'\0' + data)
print(digest.hexdigest())
