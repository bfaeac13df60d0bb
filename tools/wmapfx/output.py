"""What the effect generators share: writing their files, or checking a folder against them."""

import os
import sys


def write_file(path, text):
    """Writes through a temporary beside the file, so a failed write leaves the old file whole."""
    with open(path + ".tmp", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(path + ".tmp", path)


def same_text(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read() == text
    except OSError:
        return False


def write_or_check(files, out, check, tool, source):
    """files: name -> text. With `check`, names on stderr each file of that folder that differs and returns 1;
    otherwise writes the changed files into `out` and returns 0. `tool` and `source` word the message."""
    if check:
        stale = [os.path.join(check, name) for name, text in files.items()
                 if not same_text(os.path.join(check, name), text)]
        for path in stale:
            print(f"{tool}: {path} is not what the {source} generates", file=sys.stderr)
        return 1 if stale else 0
    os.makedirs(out, exist_ok=True)
    for name, text in files.items():
        path = os.path.join(out, name)
        if not same_text(path, text):  # an unchanged file keeps its time, so nothing rebuilds
            write_file(path, text)
    return 0
