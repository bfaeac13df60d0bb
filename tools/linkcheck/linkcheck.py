#!/usr/bin/env python3
"""One definition check of every program a Ninja build links.

    linkcheck.py BUILD_DIR [PROGRAM...]

For every executable of the build (or the named ones, by their path in BUILD_DIR), the objects and static
libraries of its link line are read with `nm --defined-only`; a strong symbol that two of them define is an
error, printed with both places, and the check exits with status 1. A static library keeps only the member
the linker pulls first, so such a program may run against a definition nobody chose, and the linker does
not say so. Weak and unique symbols (inline functions, template instances, their static locals) are
merged by the linker and are not counted. Programs not yet built are passed over.
"""

import concurrent.futures
import os
import shlex
import subprocess
import sys
from collections import defaultdict

# nm's symbol kinds that the linker refuses to see twice: code, initialised and zeroed data, read-only data
# and their small-data forms.
STRONG_KINDS = set("TDBRGS")
NM_JOBS = 4


def read_ninja(path):
    """The build statements of a Ninja file: (outputs, rule, explicit inputs, variables)."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    # Continued lines end in "$" and a newline.
    lines = text.replace("$\n", "").split("\n")
    builds = []
    current = None
    for line in lines:
        if line.startswith("build "):
            outputs, rest = split_unescaped(line[len("build "):], ":")
            parts = tokens(rest)
            rule = parts[0] if parts else ""
            explicit = []
            for word in parts[1:]:
                if word in ("|", "||", "|@"):
                    break
                explicit.append(word)
            current = (tokens(outputs), rule, explicit, {})
            builds.append(current)
        elif line.startswith("  ") and current is not None and "=" in line:
            name, value = line.strip().split("=", 1)
            current[3][name.strip()] = value.strip()
        elif not line.startswith("  "):
            current = None
    return builds


def split_unescaped(text, sep):
    i = 0
    while i < len(text):
        if text[i] == "$":
            i += 2
            continue
        if text[i] == sep:
            return text[:i], text[i + 1:]
        i += 1
    return text, ""


def tokens(text):
    """Space-separated Ninja paths, with "$ ", "$:" and "$$" unescaped."""
    out, word, i = [], "", 0
    while i < len(text):
        c = text[i]
        if c == "$" and i + 1 < len(text):
            word += text[i + 1]
            i += 2
            continue
        if c == " ":
            if word:
                out.append(word)
            word = ""
        else:
            word += c
        i += 1
    if word:
        out.append(word)
    return out


class Build:
    def __init__(self, build_dir):
        self.dir = os.path.abspath(build_dir)
        self.programs = {}      # program path -> list of link inputs (objects and static libraries)
        self.archives = {}      # static library path -> its objects
        self.sources = {}       # object path -> source path
        cache = os.path.join(self.dir, "CMakeCache.txt")
        self.source_dir = None
        if os.path.exists(cache):
            with open(cache, encoding="utf-8", errors="replace") as f:
                for line in f:
                    if line.startswith("CMAKE_HOME_DIRECTORY:"):
                        self.source_dir = line.split("=", 1)[1].strip()
        for outputs, rule, explicit, variables in read_ninja(os.path.join(self.dir, "build.ninja")):
            if "_EXECUTABLE_LINKER__" in rule:
                target = variables.get("TARGET_FILE", outputs[0])
                inputs = [w for w in explicit if w.endswith(".o")]
                for word in shlex.split(variables.get("LINK_LIBRARIES", "")):
                    if word.endswith(".a") or word.endswith(".o"):
                        inputs.append(word)
                seen = set()
                self.programs[target] = [w for w in inputs if not (w in seen or seen.add(w))]
            elif "_STATIC_LIBRARY_LINKER__" in rule:
                self.archives[variables.get("TARGET_FILE", outputs[0])] = [w for w in explicit if w.endswith(".o")]
            elif "_COMPILER__" in rule and outputs and outputs[0].endswith(".o") and explicit:
                self.sources[outputs[0]] = explicit[0]

    def path(self, p):
        return p if os.path.isabs(p) else os.path.join(self.dir, p)

    def shown(self, p):
        """A path as users read it: from the project root for sources, from the build folder for the rest."""
        if self.source_dir and p.startswith(self.source_dir + os.sep):
            return os.path.relpath(p, self.source_dir)
        return p

    def place(self, obj, archive):
        """Where a definition sits: the source it was compiled from and the library that holds it."""
        source = self.sources.get(obj)
        what = self.shown(source) if source else obj
        if archive:
            return "%s (%s)" % (what, os.path.basename(archive))
        return what


def nm_defined(files):
    """Strong defined symbols by file; archives give one entry per member, as "lib.a[member]"."""
    result = defaultdict(set)
    proc = subprocess.run(["nm", "--defined-only", "-A", "-P", "--no-sort"] + files,
                          capture_output=True, text=True)
    if proc.returncode != 0 and not proc.stdout:
        raise RuntimeError("nm failed: " + proc.stderr.strip().splitlines()[0] if proc.stderr else "nm failed")
    for line in proc.stdout.splitlines():
        where, _, rest = line.rpartition(": ")
        fields = rest.split()
        if len(fields) >= 2 and fields[1] in STRONG_KINDS:
            result[where].add(fields[0])
    return result


def demangle(names):
    proc = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True)
    out = proc.stdout.splitlines()
    return dict(zip(names, out)) if len(out) == len(names) else {n: n for n in names}


def main(argv):
    if len(argv) < 2:
        print("usage: linkcheck.py BUILD_DIR [PROGRAM...]", file=sys.stderr)
        return 2
    build = Build(argv[1])
    wanted = argv[2:]
    programs = {p: i for p, i in build.programs.items()
                if (not wanted or p in wanted) and os.path.exists(build.path(p))}
    if wanted:
        for p in wanted:
            if p not in programs:
                print("linkcheck: %s is not a built program of %s" % (p, argv[1]), file=sys.stderr)
                return 2

    # Each unit is read once: the objects of the build's own libraries one by one (so a definition is named
    # by its source), other libraries and loose objects as they are.
    units = {}  # input path -> list of (object, archive) units
    files = set()
    for inputs in programs.values():
        for i in inputs:
            if i in units:
                continue
            if i in build.archives:
                units[i] = [(o, i) for o in build.archives[i]]
                files.update(o for o in build.archives[i])
            else:
                units[i] = [(i, None)]
                files.add(i)
    files = sorted(files)
    batches = [files[k:k + 64] for k in range(0, len(files), 64)]
    symbols = {}
    with concurrent.futures.ThreadPoolExecutor(NM_JOBS) as pool:
        for found in pool.map(lambda b: nm_defined([build.path(f) for f in b]), batches):
            symbols.update(found)
    by_file = defaultdict(list)  # file -> [(member key, symbols)]
    for key, names in symbols.items():
        base = key.split("[", 1)[0] if key.endswith("]") else key
        by_file[base].append((key, names))

    failures = []
    for program in sorted(programs):
        defined = {}
        for i in programs[program]:
            for obj, archive in units[i]:
                for key, names in by_file.get(build.path(obj), []):
                    if key.endswith("]"):  # a member of a library from outside the build
                        place = "%s (%s)" % (key[len(build.path(obj)) + 1:-1], os.path.basename(obj))
                    else:
                        place = build.place(obj, archive)
                    for name in names:
                        first = defined.setdefault(name, place)
                        if first != place:
                            failures.append((program, name, first, place))
    if failures:
        names = demangle(sorted({f[1] for f in failures}))
        for program, name, first, second in failures:
            print("%s: %s is defined twice: in %s and in %s" % (program, names[name], first, second))
        print("linkcheck: %d symbols defined twice in %d of %d programs" %
              (len(failures), len({f[0] for f in failures}), len(programs)))
        return 1
    print("linkcheck: %d programs, each links one definition of every symbol" % len(programs))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
