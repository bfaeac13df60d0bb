"""What the remaster's table generators share: reading the rows of their table files and writing the
generated source only when it changes.

A table file holds one row a line, its fields separated by blanks; "#" starts a comment.
"""

import sys


class Tables:
    def __init__(self, tool):
        self.tool = tool

    def fail(self, where, message):
        sys.stderr.write(f"{self.tool}: {where}: {message}\n")
        sys.exit(1)

    def rows(self, paths, columns, shape):
        """Each row of the files in order as (fields, "path:line"); a row of another width fails with `shape`."""
        for path in paths:
            with open(path, encoding="ascii") as f:
                for line_number, line in enumerate(f, 1):
                    fields = line.split("#", 1)[0].split()
                    if not fields:
                        continue
                    where = f"{path}:{line_number}"
                    if len(fields) != columns:
                        self.fail(where, shape)
                    yield fields, where

    def number(self, where, text, largest, what):
        if not text.isdigit() or int(text) > largest:
            self.fail(where, f"{what} {text!r} is not 0 to {largest}")
        return int(text)

    def write(self, output, text):
        try:
            with open(output, encoding="ascii") as f:
                if f.read() == text:
                    return
        except OSError:
            pass
        with open(output, "w", encoding="ascii") as f:
            f.write(text)


def table_names(paths):
    return ", ".join(p.rsplit("/", 1)[-1] for p in paths)
