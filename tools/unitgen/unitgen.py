#!/usr/bin/env python3
"""Unit binding generator: turns unit descriptions into one C++ source and one header for each unit.

    unitgen.py --out DIR DESCRIPTION...     write <unit>_globals.cpp and <unit>_globals.h into DIR, and
                                            <provider>_provider.cpp for each provider bound apart
    unitgen.py --check DIR DESCRIPTION...   exit 1, naming each file, when DIR differs from what would be written

Writing also reports, for each unit with an edition line, how many of the edition's rows are placed.

The description format is explained in tools/unitgen/README.md. Every error names the file and line it comes
from and the generator exits with status 1 without writing anything.
"""

import argparse
import os
from collections import namedtuple
import re
import sys

IDENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
PATH = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*(\.[A-Za-z_][A-Za-z0-9_]*)*$")
ADDRESS_SPACE = 1 << 32

# Bytes of one console word and of one native pointer-sized slot.
CONSOLE_WORD = 4
NATIVE_WORD = 8

# The game names some members with words that C++ reserves ("template"); natively such a member takes a
# trailing underscore, while diagnostics keep the game's name.
CPP_KEYWORDS = {"template", "class", "typename", "namespace", "operator", "new", "delete", "default", "register",
                "union", "struct", "public", "private", "protected", "virtual", "friend", "this", "export",
                "auto", "case", "char", "const", "do", "double", "else", "enum", "extern", "float", "for", "goto",
                "if", "int", "long", "return", "short", "signed", "sizeof", "static", "switch", "typedef",
                "unsigned", "void", "volatile", "while", "bool", "true", "false", "using", "try", "catch", "throw"}


class DescriptionError(Exception):
    pass


def number(text, where):
    try:
        return int(text, 0)
    except ValueError:
        raise DescriptionError(f"{where}: '{text}' is not a number")


class Source:
    """Where a line came from, for messages."""

    def __init__(self, path, line):
        self.path = path
        self.line = line

    def __str__(self):
        return f"{self.path}:{self.line}"


def split_options(tokens, where, allowed):
    words, options = [], {}
    for token in tokens:
        if "=" in token:
            key, value = token.split("=", 1)
            if key not in allowed:
                raise DescriptionError(f"{where}: unknown option '{key}'")
            if key in options:
                raise DescriptionError(f"{where}: option '{key}' given twice")
            options[key] = value
        else:
            words.append(token)
    return words, options


def parse_dims(text, where):
    """A count: N, or AxB for an array of rows."""
    parts = text.split("x")
    dims = [number(p, where) for p in parts]
    if not dims or len(dims) > 2 or any(d <= 0 for d in dims):
        raise DescriptionError(f"{where}: bad count '{text}'")
    return dims


def product(dims):
    total = 1
    for d in dims:
        total *= d
    return total


# --- Record types ---------------------------------------------------------------------------------------------

MEMBER_KINDS = {"copy", "gap", "pointer", "code", "long", "s32", "tag", "record", "codeornumber"}


class Member:
    def __init__(self, kind, where):
        self.kind = kind
        self.where = where
        self.path = None        # native access path (dotted)
        self.last = None        # copy: last member of a block
        self.offset = 0
        self.count = 1
        self.bytes = 0          # copy, gap
        self.type_name = None   # record
        self.number_path = None # codeornumber
        self.limit = 0          # codeornumber
        self.refused = None     # codeornumber: the number an address that decodes to no function becomes

    def console_size(self, types):
        if self.kind in ("copy", "gap"):
            return self.bytes
        if self.kind == "record":
            return types[self.type_name].console * self.count
        return CONSOLE_WORD * self.count


class RecordType:
    def __init__(self, name, console, native, ctype, header, where):
        self.name = name
        self.console = console
        self.native = native
        self.ctype = ctype
        self.header = header
        self.where = where
        self.members = []

    def has_tag(self):
        return any(m.kind == "tag" for m in self.members)


def parse_member(tokens, where):
    kind = tokens[0]
    if kind not in MEMBER_KINDS:
        raise DescriptionError(f"{where}: unknown member kind '{kind}'")
    words, options = split_options(tokens[1:], where, {"count", "type", "limit", "refused"})
    m = Member(kind, where)
    if "refused" in options and kind != "codeornumber":
        raise DescriptionError(f"{where}: refused= is for codeornumber members")
    if "count" in options:
        m.count = number(options["count"], where)
        if m.count <= 0:
            raise DescriptionError(f"{where}: count must be positive")
    if kind == "gap":
        if len(words) != 2:
            raise DescriptionError(f"{where}: gap takes an offset and a byte count")
        m.offset, m.bytes = number(words[0], where), number(words[1], where)
    elif kind == "copy":
        if len(words) != 3:
            raise DescriptionError(f"{where}: copy takes a member (or first:last), an offset and a byte count")
        first, _, last = words[0].partition(":")
        m.path, m.last = first, last or None
        m.offset, m.bytes = number(words[1], where), number(words[2], where)
    elif kind == "tag":
        if len(words) != 1:
            raise DescriptionError(f"{where}: tag takes an offset")
        m.offset = number(words[0], where)
    elif kind == "codeornumber":
        if len(words) != 3 or "limit" not in options:
            raise DescriptionError(f"{where}: codeornumber takes a code member, a number member, an offset and limit=")
        m.path, m.number_path, m.offset = words[0], words[1], number(words[2], where)
        m.limit = number(options["limit"], where)
        if "refused" in options:
            m.refused = number(options["refused"], where)
            if m.refused > m.limit:
                raise DescriptionError(f"{where}: refused= must be a number up to limit=")
    else:
        if len(words) != 2:
            raise DescriptionError(f"{where}: {kind} takes a member and an offset")
        m.path, m.offset = words[0], number(words[1], where)
        if kind == "record":
            if "type" not in options:
                raise DescriptionError(f"{where}: a record member needs type=")
            m.type_name = options["type"]
    for p in (m.path, m.last, m.number_path):
        if p is not None and not PATH.match(p):
            raise DescriptionError(f"{where}: '{p}' is not a member path")
    if m.bytes < 0 or (kind in ("copy", "gap") and m.bytes == 0):
        raise DescriptionError(f"{where}: a {kind} member needs a positive byte count")
    return m


def check_type(t, types):
    """Members must tile the console record exactly, in offset order."""
    cursor = 0
    for m in t.members:
        if m.kind == "record":
            if m.type_name not in types:
                raise DescriptionError(f"{m.where}: unknown record type '{m.type_name}'")
            if m.type_name == t.name:
                raise DescriptionError(f"{m.where}: a record cannot hold itself")
        if m.kind == "tag" and m.offset != 0:
            raise DescriptionError(f"{m.where}: a primitive header sits at offset 0")
        if m.offset != cursor:
            what = "overlaps the member before it" if m.offset < cursor else f"leaves bytes {cursor}..{m.offset - 1} undescribed"
            raise DescriptionError(f"{m.where}: member at console offset {m.offset} {what}")
        cursor += m.console_size(types)
    if cursor != t.console:
        raise DescriptionError(f"{t.where}: members of {t.name} cover {cursor} console bytes, not {t.console}")


# --- Globals --------------------------------------------------------------------------------------------------

GLOBAL_KINDS = {"copy", "runtime", "zero", "code", "pointer", "pointers", "record", "prim", "memberwise", "long"}
LAYOUTS = {"plain", "pointer", "pointers", "code", "record", "long"}
GLOBAL_OPTIONS = {"type", "count", "layout", "native", "strides", "header", "defined", "symbol", "export", "element",
                  "inside", "limit", "accepts"}
# Member kinds that a table of code entries may hold (a code address, or a small number in its place).
CODE_MEMBERS = {"code", "codeornumber"}


class Global:
    def __init__(self, name, address, size, kind, options, where):
        self.name = name
        self.address = address
        self.size = size
        self.kind = kind
        self.options = options
        self.where = where
        self.layout = None
        self.accessor = None     # copy, zero, convert, or None for run-time state
        self.ctype = None        # element type of the native object (None: the bindings' own storage)
        self.record = None       # RecordType for record layouts
        self.dims = []           # native array dimensions; [] for a single object
        self.host_size = 0
        self.plain = 0
        self.ps1_stride = 0
        self.host_stride = 0
        self.defined = options.get("defined", "bindings")
        self.symbol = options.get("symbol", name)
        self.exports = [e for e in options.get("export", "").split(",") if e]
        # A member of one of the unit's native objects (symbol=OBJECT.member): the object holds it.
        self.member_of = self.symbol.split(".", 1)[0] if "." in self.symbol else None
        self.inside = options.get("inside")  # a plain row that is part of an earlier plain row's object
        self.outer = None                      # that row, once resolved
        self.limit = None                      # pointers: words up to this are markers, not addresses
        self.accepts = options.get("accepts")  # the family of functions its code words may name, or None

    @property
    def placed(self):
        return self.address is not None

    @property
    def end(self):
        return self.address + self.size

    @property
    def storage(self):
        """Whether the bindings hold the object under a storage name of their own."""
        return self.member_of is None and (self.ctype is None or self.symbol != self.name)

    @property
    def ident(self):
        if self.defined == "native" or self.member_of is not None:
            return self.symbol
        return f"kesh_unit_storage_{self.name}" if self.storage else self.name


def resolve_global(g, unit, types):
    where, o = g.where, g.options
    kind_layout = {"copy": "plain", "code": "code", "pointer": "pointer", "pointers": "pointers",
                   "record": "record", "prim": "record", "memberwise": "record", "long": "long"}
    if g.kind in ("runtime", "zero"):
        g.layout = o.get("layout", "record" if "type" in o and o["type"] in types else "plain")
        g.accessor = None if g.kind == "runtime" else "zero"
    else:
        if "layout" in o:
            raise DescriptionError(f"{where}: layout= is for run-time and expected-zero rows")
        g.layout = kind_layout[g.kind]
        g.accessor = "copy" if g.kind == "copy" else "convert"
        if g.kind == "code" and o.get("type") in types:
            g.layout = "record"  # a code table whose entries convert by a record type (code or number)
    if g.layout not in LAYOUTS:
        raise DescriptionError(f"{where}: unknown layout '{g.layout}'")
    if g.defined not in ("bindings", "native") and not IDENT.match(g.defined):
        raise DescriptionError(f"{where}: defined= names 'bindings', 'native' or a unit")
    if g.defined == "native" and "header" not in o and not unit.includes and unit.natives is None:
        raise DescriptionError(f"{where}: an object defined by native code needs header= to declare it")
    if g.member_of is not None:
        if not PATH.match(g.symbol) or g.defined != "native":
            raise DescriptionError(f"{where}: a member symbol is OBJECT.member of an object native code defines "
                                   f"(defined=native)")
        if g.member_of not in unit.objects:
            raise DescriptionError(f"{where}: the unit has no object {g.member_of}")
    elif not IDENT.match(g.symbol):
        raise DescriptionError(f"{where}: '{g.symbol}' is not a symbol name")
    if g.inside is not None:
        if g.kind != "copy" or any(k in o for k in ("type", "count", "symbol", "defined", "header", "export")):
            raise DescriptionError(f"{where}: a row inside another is a plain copy without an object of its own")
    if "limit" in o:
        if g.kind != "pointers":
            raise DescriptionError(f"{where}: limit= is for tables of data pointers")
        g.limit = number(o["limit"], where)
    dims = parse_dims(o["count"], where) if "count" in o else []
    size = g.size

    def need(condition, text):
        if not condition:
            raise DescriptionError(f"{where}: {g.name}: {text}")

    if g.kind == "code" and g.layout == "record":
        t = types[o["type"]]
        need(t.console == CONSOLE_WORD and t.native == NATIVE_WORD and all(m.kind in CODE_MEMBERS for m in t.members),
             f"{t.name} is not one code entry (4 console bytes, 8 native, a code member)")
        need(not dims or dims == [size // CONSOLE_WORD], "count= disagrees with the size")
        dims = [size // CONSOLE_WORD] if size % CONSOLE_WORD == 0 else dims

    if g.layout == "plain":
        need("native" not in o or g.kind == "zero", "native= is for expected-zero buffers")
        g.host_size = number(o["native"], where) if "native" in o else size
        need(g.host_size >= size, "the native object cannot be smaller than its console bytes")
        g.plain = 1
        if "type" in o:
            g.ctype = o["type"]
            g.dims = dims
        else:
            need(not dims, "count= needs type=")
    elif g.layout == "record":
        need("type" in o, "a record needs type=")
        need(o["type"] in types, f"unknown record type '{o['type']}'")
        g.record = types[o["type"]]
        g.ctype = g.record.ctype
        g.dims = dims
        total = product(dims) if dims else 1
        need(size == g.record.console * total,
             f"{size} console bytes are not {total} x {g.record.console} of {g.record.name}")
        g.host_size = g.record.native * total
        if dims:
            inner = dims[1] if len(dims) == 2 else 1
            g.ps1_stride = g.record.console * inner
            g.host_stride = g.record.native * inner
        if g.kind == "prim":
            need(g.record.has_tag(), f"{g.record.name} has no primitive header")
        if g.kind == "memberwise":
            need(g.record.console == g.record.native, f"{g.record.name} changes size natively")
    elif g.layout in ("pointers", "code"):
        need(size > 0 and size % CONSOLE_WORD == 0, "a table holds whole 4-byte words")
        need(not dims or dims == [size // CONSOLE_WORD], "count= disagrees with the size")
        g.dims = [size // CONSOLE_WORD]
        g.host_size = g.dims[0] * NATIVE_WORD
        g.ps1_stride, g.host_stride = CONSOLE_WORD, NATIVE_WORD
        g.ctype = o.get("type")
    else:  # pointer, long
        need(size == CONSOLE_WORD, "a single pointer or long is 4 console bytes")
        need(not dims, "count= is for tables")
        g.host_size = NATIVE_WORD
        g.ctype = o.get("type")
    # The native size and strides a description states are checks of what the types make of the row.
    if "native" in o and g.layout != "plain":
        stated = number(o["native"], where)
        need(stated == g.host_size, f"the description says {stated} native bytes, but its type makes {g.host_size}")
    if "strides" in o:
        need(g.layout != "plain", "strides= is for converted rows")
        console, _, native = o["strides"].partition("/")
        stated = (number(console, where), number(native, where))
        need(stated == (g.ps1_stride, g.host_stride),
             f"the description says strides {stated[0]} / {stated[1]}, but its type makes "
             f"{g.ps1_stride} / {g.host_stride}")
    if g.accepts is not None:
        need(IDENT.match(g.accepts) is not None, f"'{g.accepts}' is not a family name")
        need(g.accessor == "convert" and converts_code(g, types), "accepts= is for rows that convert code addresses")
    if g.exports:
        need(set(g.exports) <= {"decode", "encode"}, "export= lists decode and encode")
        if g.layout == "plain":
            need("element" in o, "an exported plain converter needs element=")
        else:
            need(g.layout == "record" and g.accessor == "convert", "only converted records export element converters")
    elif "element" in o:
        raise DescriptionError(f"{where}: element= goes with export=")


def converts_code(g, types):
    """Whether the row's conversion translates code addresses: a code table, or records with code members."""
    if g.layout == "code":
        return True
    if g.layout != "record":
        return False
    stack = [g.record]
    while stack:
        t = stack.pop()
        if any(m.kind in CODE_MEMBERS for m in t.members):
            return True
        stack.extend(types[m.type_name] for m in t.members if m.kind == "record")
    return False


# --- Units, functions and providers ---------------------------------------------------------------------------

# Who supplies native functions: a provider is ready, with the headers that declare them. A provider with a
# `library` is one that not every program links: the unit tables hold no function for its rows, and its own
# bindings (<provider>_provider.cpp), linked where the library is, bind them when the program starts.
Provider = namedtuple("Provider", "name headers library where")


def bound_in_tables(provider):
    """The unit tables hold the provider's functions themselves."""
    return provider.library is None


def bound_apart(provider):
    return provider.library is not None


# One row of a function map; `native` is a provider's name or "none"; `symbol` the native function's name,
# which is the row's own name unless the map gives another; `family` the functions it belongs with (its
# provider's name unless the map names one), which a code table's accepts= names. `address` is None until the
# edition places it.
Function = namedtuple("Function", "address name native symbol family where")
# A check of how many rows a description holds of each kind: those listed since the previous "above" census,
# or all the unit's rows.
Census = namedtuple("Census", "scope counts first last where")
CENSUS_SCOPES = {"above", "unit"}
# Besides the kinds, a census may count the rows whose storage the bindings define.
CENSUS_STORAGE = "bindings"

# The word that stands for a console address the edition's own layout fixes and the description does not know.
UNPLACED = "-"


class Unit:
    def __init__(self, path):
        self.path = path
        self.name = None
        self.vram = None
        self.image_size = None
        self.edition_globals = None
        self.edition_functions = None
        self.includes = []
        self.globals = []        # as described, placed or not
        self.functions = []
        self.function_file = None
        self.address_file = None
        self.natives = None      # the provider whose code defines the objects marked defined=native
        self.objects = {}        # native objects whose members hold rows: name -> UnitObject
        self.censuses = []
        self.table = []          # the placed globals in console address order: the loaded table
        self.function_table = []


# A native object of the unit's code whose members hold rows (symbol=NAME.member); the code of the unit's
# natives provider defines it.
UnitObject = namedtuple("UnitObject", "name ctype header where")


def address_of(text, where):
    return None if text == UNPLACED else number(text, where)


class Model:
    def __init__(self):
        self.types = {}
        self.providers = {}
        self.units = []
        self.seen_files = set()


def tokens_of(path):
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError as e:
        raise DescriptionError(f"{path}: cannot read: {e.strerror}")
    for number_, line in enumerate(lines, 1):
        text = line.split("#", 1)[0].strip()
        if text:
            yield Source(path, number_), text.split()


def read_file(model, path, unit):
    path = os.path.normpath(path)
    if path in model.seen_files:
        return
    model.seen_files.add(path)
    base = os.path.dirname(path)
    current_type = None
    for where, t in tokens_of(path):
        word = t[0]
        if current_type is not None:
            if word == "end":
                current_type = None
            else:
                current_type.members.append(parse_member(t, where))
            continue
        if word == "use":
            for other in t[1:]:
                read_file(model, os.path.join(base, other), None)
        elif word == "record":
            words, o = split_options(t[1:], where, {"console", "native", "ctype", "header"})
            if len(words) != 1 or "console" not in o or "native" not in o:
                raise DescriptionError(f"{where}: record NAME console=BYTES native=BYTES [ctype=] [header=]")
            name = words[0]
            if name in model.types:
                raise DescriptionError(f"{where}: record type {name} is described twice")
            ctype = o.get("ctype", name)
            current_type = RecordType(name, number(o["console"], where), number(o["native"], where), ctype,
                                      o.get("header"), where)
            model.types[name] = current_type
        elif word == "provider":
            words, o = split_options(t, where, {"library"})
            if len(words) >= 3 and words[2] == "pending":
                # Every row binds to a native function the program links or is none: nothing waits for code.
                raise DescriptionError(f"{where}: provider {words[1]} is pending; a provider is ready, with the "
                                       f"headers that declare its functions, and a row without native code is none")
            if len(words) < 3 or words[2] != "ready":
                raise DescriptionError(f"{where}: provider NAME ready [library=LIBRARY] [HEADER...]")
            if words[1] in model.providers:
                raise DescriptionError(f"{where}: provider {words[1]} is declared twice")
            library = o.get("library")
            if library is not None and not IDENT.match(library):
                raise DescriptionError(f"{where}: library= names the library of the provider's functions")
            model.providers[words[1]] = Provider(words[1], words[3:], library, where)
        elif unit is None:
            raise DescriptionError(f"{where}: '{word}' belongs in a unit description")
        elif word in ("unit", "vram", "image_size", "functions", "addresses", "natives") and len(t) != 2:
            raise DescriptionError(f"{where}: {word} takes one value")
        elif word == "unit":
            if not IDENT.match(t[1]):
                raise DescriptionError(f"{where}: '{t[1]}' is not a unit name")
            unit.name = t[1]
        elif word == "vram":
            unit.vram = number(t[1], where)
        elif word == "image_size":
            unit.image_size = number(t[1], where)
        elif word == "edition":
            if len(t) != 3:
                raise DescriptionError(f"{where}: edition GLOBALS FUNCTIONS")
            unit.edition_globals, unit.edition_functions = number(t[1], where), number(t[2], where)
        elif word == "include":
            unit.includes.extend(t[1:])
        elif word == "functions":
            unit.function_file = os.path.join(base, t[1])
        elif word == "addresses":
            unit.address_file = os.path.join(base, t[1])
        elif word == "natives":
            unit.natives = t[1]
        elif word == "object":
            words, o = split_options(t[1:], where, {"header"})
            if len(words) != 2 or not IDENT.match(words[0]):
                raise DescriptionError(f"{where}: object NAME TYPE [header=HEADER]")
            if words[0] in unit.objects:
                raise DescriptionError(f"{where}: object {words[0]} is declared twice")
            unit.objects[words[0]] = UnitObject(words[0], words[1], o.get("header"), where)
        elif word == "census":
            words, o = split_options(t[1:], where, GLOBAL_KINDS | {CENSUS_STORAGE})
            if len(words) != 1 or words[0] not in CENSUS_SCOPES or not o:
                raise DescriptionError(f"{where}: census above|unit KIND=COUNT...")
            counts = {k: number(v, where) for k, v in o.items()}
            first = 0
            if words[0] == "above":
                first = next((c.last for c in reversed(unit.censuses) if c.scope == "above"), 0)
            unit.censuses.append(Census(words[0], counts, first, len(unit.globals), where))
        elif word == "global":
            words, o = split_options(t[1:], where, GLOBAL_OPTIONS)
            if len(words) != 4:
                raise DescriptionError(f"{where}: global NAME ADDRESS SIZE KIND [options]")
            name, kind = words[0], words[3]
            if not IDENT.match(name):
                raise DescriptionError(f"{where}: '{name}' is not a global name")
            if kind not in GLOBAL_KINDS:
                raise DescriptionError(f"{where}: unknown kind '{kind}'")
            unit.globals.append(Global(name, address_of(words[1], where), number(words[2], where), kind, o, where))
        else:
            raise DescriptionError(f"{where}: unknown directive '{word}'")
    if current_type is not None:
        raise DescriptionError(f"{current_type.where}: record {current_type.name} has no 'end'")


def read_functions(unit):
    for where, tokens in tokens_of(unit.function_file):
        t, o = split_options(tokens, where, {"family"})
        if len(t) not in (3, 4):
            raise DescriptionError(f"{where}: ADDRESS NAME NATIVE (a provider, or none) [NATIVE_NAME] [family=NAME]")
        for name in t[1:2] + t[3:]:
            if not IDENT.match(name):
                raise DescriptionError(f"{where}: '{name}' is not a function name")
        if len(t) == 4 and t[2] == "none":
            raise DescriptionError(f"{where}: {t[1]} has no native function to name")
        family = o.get("family", t[2])
        if not IDENT.match(family):
            raise DescriptionError(f"{where}: '{family}' is not a family name")
        symbol = t[3] if len(t) == 4 else t[1]
        unit.functions.append(Function(address_of(t[0], where), t[1], t[2], symbol, family, where))


def read_addresses(unit):
    """The edition's address map: console addresses for rows the description lists without one."""
    globals_ = {g.name: i for i, g in enumerate(unit.globals)}
    functions = {f.name: i for i, f in enumerate(unit.functions)}
    seen = set()
    for where, t in tokens_of(unit.address_file):
        if len(t) != 3 or t[0] not in ("global", "function"):
            raise DescriptionError(f"{where}: global|function NAME ADDRESS")
        kind, name, address = t[0], t[1], number(t[2], where)
        if (kind, name) in seen:
            raise DescriptionError(f"{where}: {name} is placed twice")
        seen.add((kind, name))
        rows = globals_ if kind == "global" else functions
        if name not in rows:
            raise DescriptionError(f"{where}: the unit has no {kind} {name}")
        if kind == "global":
            g = unit.globals[rows[name]]
            if g.placed:
                raise DescriptionError(f"{where}: {name} is already placed at 0x{g.address:08X}")
            g.address, g.where = address, where  # what the placement checks say is the map's line
        else:
            f = unit.functions[rows[name]]
            if f.address is not None:
                raise DescriptionError(f"{where}: {name} is already placed at 0x{f.address:08X}")
            unit.functions[rows[name]] = f._replace(address=address)


def in_address_order(rows, address):
    """The placed rows sorted by console address; rows at one address keep the description's order."""
    placed = [(address(r), i, r) for i, r in enumerate(rows) if address(r) is not None]
    return [r for _, _, r in sorted(placed, key=lambda e: (e[0], e[1]))]


def check_censuses(unit):
    for c in unit.censuses:
        rows = unit.globals if c.scope == "unit" else unit.globals[c.first:c.last]
        found = {}
        for g in rows:
            found[g.kind] = found.get(g.kind, 0) + 1
        found[CENSUS_STORAGE] = sum(1 for g in rows if g.defined == "bindings" and g.inside is None)
        wrong = [f"{found.get(k, 0)} {k}, not {n}" for k, n in sorted(c.counts.items()) if found.get(k, 0) != n]
        extra = [f"{n} {k}" for k, n in sorted(found.items()) if k not in c.counts and k != CENSUS_STORAGE and n]
        if wrong or extra:
            raise DescriptionError(f"{c.where}: the census counts {', '.join(wrong + [e + ' unlisted' for e in extra])}")
        # The census of the whole unit is the edition's: its kinds add up to the edition's globals.
        total = sum(n for k, n in c.counts.items() if k != CENSUS_STORAGE)
        if c.scope == "unit" and unit.edition_globals is not None and total != unit.edition_globals:
            raise DescriptionError(f"{c.where}: the census counts {total} globals, but the edition has "
                                   f"{unit.edition_globals}")


def check_unit(unit, model):
    where = unit.path
    for field in ("name", "vram", "image_size"):
        if getattr(unit, field) is None:
            raise DescriptionError(f"{where}: the unit has no {field}")
    if unit.vram + unit.image_size > ADDRESS_SPACE:
        raise DescriptionError(f"{where}: the image wraps around the address space")
    natives = None
    if unit.natives is not None:
        natives = model.providers.get(unit.natives)
        if natives is None:
            raise DescriptionError(f"{where}: unknown provider '{unit.natives}' for the native objects")
        if bound_apart(natives):
            # The unit's accessors fill the objects, so they would need the library in every program.
            raise DescriptionError(f"{where}: provider '{unit.natives}' is bound apart (library=), so the "
                                   f"bindings cannot fill the objects its code defines")
    if unit.objects and natives is None:
        first = next(iter(unit.objects.values()))
        raise DescriptionError(f"{first.where}: an object needs the unit's natives provider, whose code defines it")
    names = set()
    previous = None
    for g in unit.globals:
        if g.name in names:
            raise DescriptionError(f"{g.where}: {g.name} is listed twice")
        names.add(g.name)
        if g.size <= 0:
            raise DescriptionError(f"{g.where}: {g.name} has no bytes")
        if g.placed:
            if previous is not None and g.address < previous.address:
                raise DescriptionError(f"{g.where}: {g.name} is out of console address order")
            previous = g
        resolve_global(g, unit, model.types)
    if unit.function_file:
        read_functions(unit)
    previous = None
    for f in unit.functions:
        if f.address is not None:
            if previous is not None and f.address < previous.address:
                raise DescriptionError(f"{f.where}: {f.name} is out of console address order")
            previous = f
        if f.native != "none" and f.native not in model.providers:
            raise DescriptionError(f"{f.where}: unknown provider '{f.native}'")
    if unit.address_file:
        read_addresses(unit)
    image_end = unit.vram + unit.image_size
    for g in unit.globals:
        if not g.placed:
            continue
        if g.address < unit.vram:
            raise DescriptionError(f"{g.where}: {g.name} starts before the unit's image at 0x{unit.vram:08X}")
        if g.end > ADDRESS_SPACE:
            raise DescriptionError(f"{g.where}: {g.name} wraps around the address space")
        if g.accessor is None and g.address < image_end:
            raise DescriptionError(f"{g.where}: run-time state {g.name} has bytes in the image; list it as zero")
        if g.accessor is not None and g.address >= image_end:
            raise DescriptionError(f"{g.where}: {g.name} lies wholly past the image end, so it is run-time state")
    by_name = {g.name: g for g in unit.globals}
    for g in unit.globals:
        if g.inside is None:
            continue
        outer = by_name.get(g.inside)
        if outer is None or outer.inside is not None or outer.layout != "plain" or outer.kind != "copy":
            raise DescriptionError(f"{g.where}: {g.name} can only lie inside a plain row of its unit")
        if not g.placed or not outer.placed or g.address < outer.address or g.end > outer.end:
            raise DescriptionError(f"{g.where}: {g.name} does not lie inside {outer.name}")
        g.outer = outer
    unit.table = in_address_order(unit.globals, lambda g: g.address)
    unit.function_table = in_address_order(unit.functions, lambda f: f.address)
    for g in unit.globals:
        if g.accepts is not None and not any(f.family == g.accepts for f in unit.functions):
            raise DescriptionError(f"{g.where}: {g.name} accepts the family '{g.accepts}', but no function of the "
                                   f"unit belongs to it")
    if unit.edition_globals is not None and len(unit.globals) > unit.edition_globals:
        raise DescriptionError(f"{where}: {len(unit.globals)} globals, but the edition has {unit.edition_globals}")
    if unit.edition_functions is not None and len(unit.functions) > unit.edition_functions:
        raise DescriptionError(f"{where}: {len(unit.functions)} functions, but the edition has {unit.edition_functions}")
    check_censuses(unit)


def family_addresses(unit, family):
    """The console addresses at which a code address finds a function of the family, in ascending order: where
    two rows share an address, the first finds it, so only that row's family counts."""
    found, seen = [], set()
    for f in unit.function_table:
        if f.address in seen:
            continue
        seen.add(f.address)
        if f.family == family:
            found.append(f.address)
    return found


def placement_report(unit):
    """How much of the edition's tables the description places, for units whose edition counts are known."""
    if unit.edition_globals is None:
        return None
    text = (f"{unit.name}: {len(unit.table)} of the edition's {unit.edition_globals} globals and "
            f"{len(unit.function_table)} of its {unit.edition_functions} functions are placed")
    waiting = (len(unit.globals) - len(unit.table), len(unit.functions) - len(unit.function_table))
    if any(waiting):
        text += f"; {waiting[0]} globals and {waiting[1]} functions wait for the edition's addresses"
    return text


def check_shared(model):
    """An object defined by another unit's bindings must be described the same way there."""
    by_name = {u.name: u for u in model.units}
    for unit in model.units:
        for g in unit.globals:
            if g.defined in ("bindings", "native"):
                continue
            owner = by_name.get(g.defined)
            if owner is None:
                continue  # the owning unit is generated in another run
            twin = next((o for o in owner.globals if o.name == g.name), None)
            if twin is None or twin.defined != "bindings":
                raise DescriptionError(f"{g.where}: {g.defined} does not define {g.name}")
            if (twin.size, twin.layout, twin.ctype, twin.dims, twin.host_size, twin.symbol) != \
                    (g.size, g.layout, g.ctype, g.dims, g.host_size, g.symbol):
                raise DescriptionError(f"{g.where}: {g.name} is described differently in {g.defined}")


def load(paths):
    model = Model()
    for path in paths:
        unit = Unit(path)
        read_file(model, path, unit)
        stem = os.path.splitext(os.path.basename(path))[0]
        if unit.name is not None and unit.name != stem:
            raise DescriptionError(f"{path}: describes unit {unit.name}; the file must be named {unit.name}.unit")
        model.units.append(unit)
    for t in model.types.values():
        check_type(t, model.types)
    names = set()
    for unit in model.units:
        check_unit(unit, model)
        if unit.name in names:
            raise DescriptionError(f"{unit.path}: unit {unit.name} is described twice")
        names.add(unit.name)
    check_shared(model)
    return model


# --- Code generation ------------------------------------------------------------------------------------------

class Writer:
    def __init__(self):
        self.lines = []

    def __call__(self, text="", indent=0):
        self.lines.append(("    " * indent + text) if text else "")

    def text(self):
        return "\n".join(self.lines) + "\n"


def c_string(text):
    return '"' + text + '"'


def diag_name(prefix, path):
    return f"{prefix}.{path}" if path else prefix


def native_path(path):
    return ".".join(p + "_" if p in CPP_KEYWORDS else p for p in path.split("."))


def member_expr(element, path):
    return f"{element}.{native_path(path)}"


def emit_member_asserts(w, t, types, done):
    if t.name in done:
        return
    done.add(t.name)
    for m in t.members:
        if m.kind == "record":
            emit_member_asserts(w, types[m.type_name], types, done)
    c = t.ctype
    w(f"static_assert(sizeof({c}) == {t.native}, \"{t.name} is {t.native} native bytes\");")

    def size_of(path):
        return f"sizeof(std::declval<{c} &>().{native_path(path)})"

    for m in t.members:
        if m.kind == "copy" and m.last is None:
            w(f"static_assert({size_of(m.path)} == {m.bytes}, \"{t.name}.{m.path} is {m.bytes} bytes\");")
        elif m.kind == "copy":
            w(f"static_assert(offsetof({c}, {native_path(m.last)}) + {size_of(m.last)} - "
              f"offsetof({c}, {native_path(m.path)}) == {m.bytes},")
            w(f"\"{t.name}.{m.path} to {m.last} are {m.bytes} contiguous bytes\");", 1)
        elif m.kind in ("pointer", "code", "long"):
            w(f"static_assert({size_of(m.path)} == {NATIVE_WORD * m.count}, \"{t.name}.{m.path} is native-sized\");")
        elif m.kind == "s32":
            w(f"static_assert({size_of(m.path)} == {4 * m.count}, \"{t.name}.{m.path} is 32-bit\");")
        elif m.kind == "record":
            w(f"static_assert({size_of(m.path)} == {types[m.type_name].native * m.count}, "
              f"\"{t.name}.{m.path} holds {m.count} {m.type_name}\");")
        elif m.kind == "tag":
            w(f"static_assert({size_of('tag')} == 8 && {size_of('len')} == 8, \"{t.name} has a native primitive header\");")
        elif m.kind == "codeornumber":
            w(f"static_assert({size_of(m.path)} == {NATIVE_WORD}, \"{t.name}.{m.path} is a native function pointer\");")


def family_symbol(family):
    return f"kesh_unit_family_{family}"


def decode_code(word, name, family):
    """The expression that decodes a code address: any function of the loaded units, or only one of the family."""
    if family is None:
        return f"kesh_unit_decode_code(context, {word}, {name})"
    symbol = family_symbol(family)
    return (f"kesh_unit_decode_family_code(context, {word}, {symbol}.data(), {symbol}.size(), "
            f"\"{family}\", {name})")


def convert_word(kind, target, at, name, decode, family=None):
    """The statement that converts one console word at `at` to or from the native `target`."""
    word = f"kesh_unit_read_u32({at})"
    if kind == "pointer":
        return (f"kesh_unit_store_pointer({target}, kesh_unit_decode_pointer(context, {word}, {name}));" if decode
                else f"kesh_unit_write_u32({at}, kesh_unit_ps1_pointer(kesh_unit_pointer_of({target}), {name}));")
    if kind == "code":
        return (f"kesh_unit_store_code({target}, {decode_code(word, name, family)});" if decode
                else f"kesh_unit_write_u32({at}, kesh_unit_ps1_code_address(kesh_unit_code_of({target}), {name}));")
    # A console long or a 32-bit member: sign-extended on the way in, its low 32 bits on the way out.
    return (f"{target} = kesh_unit_read_s32({at});" if decode
            else f"kesh_unit_write_u32({at}, static_cast<uint32_t>({target}));")


def emit_number_or(w, test, number, otherwise, indent):
    """A word that is a small number when `test` holds, and is translated otherwise (one line, or a list of
    lines)."""
    w(f"if ({test}) {{", indent)
    w(number, indent + 1)
    w("} else {", indent)
    for line in [otherwise] if isinstance(otherwise, str) else otherwise:
        w(line, indent + 1)
    w("}", indent)


def emit_marker_word(w, target, at, name, limit, decode, indent):
    """A data pointer whose small values are markers: a word up to the limit is kept as it is, a larger one
    is an address."""
    if decode:
        emit_number_or(w, f"const uint32_t word = kesh_unit_read_u32({at}); word <= {limit}",
                       f"kesh_unit_store_word({target}, word);",
                       f"kesh_unit_store_pointer({target}, kesh_unit_decode_pointer(context, word, {name}));", indent)
    else:
        emit_number_or(w, f"const uint64_t word = kesh_unit_word_of({target}); word <= {limit}",
                       f"kesh_unit_write_u32({at}, static_cast<uint32_t>(word));",
                       f"kesh_unit_write_u32({at}, kesh_unit_ps1_pointer(kesh_unit_pointer_of({target}), {name}));",
                       indent)


def emit_members(w, t, types, element, source, prefix, depth, decode, family=None):
    """Straight-line conversion of one record's members; nested arrays become loops. The code members decode
    only functions of `family` when one is given."""
    ind = depth + 1
    for m in t.members:
        at = f"{source} + {m.offset}"
        name = c_string(diag_name(prefix, m.path if m.kind != "tag" else "tag"))
        if m.kind == "gap":
            continue
        if m.kind == "copy":
            target = f"&{member_expr(element, m.path)}"
            w(f"std::memcpy({target}, {at}, {m.bytes});" if decode else f"std::memcpy({at}, {target}, {m.bytes});", ind)
            continue
        if m.kind == "tag":
            w(f"kesh_unit_decode_tag({element}, {source}, context, {name});" if decode
              else f"kesh_unit_encode_tag({element}, {source}, {name});", ind)
            continue
        if m.kind == "record":
            inner = types[m.type_name]
            loop = f"i{depth}"
            sub_element, sub_source = f"e{depth}", f"s{depth}"
            w(f"for (size_t {loop} = 0; {loop} < {m.count}; ++{loop}) {{", ind)
            w(f"auto &{sub_element} = {member_expr(element, m.path)}{'[' + loop + ']' if m.count > 1 else ''};", ind + 1)
            qual = "const " if decode else ""
            w(f"{qual}uint8_t *{sub_source} = {at} + {loop} * {inner.console};", ind + 1)
            emit_members(w, inner, types, sub_element, sub_source, diag_name(prefix, m.path), depth + 1, decode,
                         family)
            w("}", ind)
            continue
        indexed = m.count > 1
        if indexed:
            w(f"for (size_t k = 0; k < {m.count}; ++k) {{", ind)
            target = f"{member_expr(element, m.path)}[k]"
            at = f"{at} + {CONSOLE_WORD} * k"
            body = ind + 1
        else:
            target = member_expr(element, m.path)
            body = ind
        word = f"kesh_unit_read_u32({at})"
        if m.kind in ("pointer", "code", "long", "s32"):
            w(convert_word(m.kind, target, at, name, decode, family), body)
        elif m.kind == "codeornumber":
            number_target = member_expr(element, m.number_path)
            if decode:
                w(f"std::memset(&{target}, 0, sizeof {target});", body)
                otherwise = f"kesh_unit_store_code({target}, {decode_code('word', name, family)});"
                if m.refused is not None:
                    # An address that names no function the row accepts stands for the given number.
                    otherwise = [f"if (const KeshUnitCode code = {decode_code('word', name, family)}; code != nullptr) {{",
                                 f"    kesh_unit_store_code({target}, code);",
                                 "} else {",
                                 f"    {number_target} = static_cast<decltype({number_target})>({m.refused});",
                                 "}"]
                emit_number_or(w, f"const uint32_t word = {word}; word <= {m.limit}",
                               f"{number_target} = static_cast<decltype({number_target})>(word);", otherwise, body)
            else:
                w("{", body)
                w(f"const uintptr_t raw = reinterpret_cast<uintptr_t>(kesh_unit_code_of({target}));", body + 1)
                w(f"kesh_unit_write_u32({at}, raw <= {m.limit} ? static_cast<uint32_t>(raw)", body + 1)
                w(f": kesh_unit_ps1_code_address(kesh_unit_code_of({target}), {name}));", body + 3)
                w("}", body)
        if indexed:
            w("}", ind)


def object_declarator(g):
    dims = "".join(f"[{d}]" for d in g.dims)
    if g.ctype is not None:
        base = g.ctype
    elif g.layout == "plain":
        base, dims = "unsigned char", f"[{g.host_size}]"
    elif g.layout == "code":
        base = "KeshUnitCode"
    elif g.layout == "long":
        base = "long"
    else:
        base = "void *"
    if base.endswith("*"):
        base = base[:-1].rstrip() + " *"  # a pointer type= is one word in a description: "Name*"
    sep = "" if base.endswith("*") else " "
    label = f' __asm__("{g.symbol}")' if g.storage else ""
    return f"{base}{sep}{g.ident}{dims}{label}"


def emit_object(w, g, unit):
    if g.defined == "native" or g.member_of is not None or g.inside is not None:
        return
    if g.defined == "bindings":
        align = "alignas(8) " if g.ctype is None and g.layout == "plain" else ""
        w(f"{align}{object_declarator(g)};")
    else:
        w(f"extern {object_declarator(g)};  // defined by the {g.defined} unit's bindings")


def object_address(g):
    if g.outer is not None:
        return (f"static_cast<void *>(reinterpret_cast<unsigned char *>(&{g.outer.ident}) + "
                f"{g.address - g.outer.address})")
    return f"static_cast<void *>(&{g.ident})"


def element_ref(g, loops):
    return g.ident + "".join(f"[{i}]" for i in loops)


def emit_accessors(w, g):
    if g.accessor is None:
        return
    name = c_string(g.name)
    word_kind = {"pointers": "pointer", "code": "code", "pointer": "pointer", "long": "long"}.get(g.layout)
    uses_context = g.accessor == "convert" and g.layout != "long"
    context = "KeshUnitDecodeContext *context" if uses_context else "KeshUnitDecodeContext *"
    for decode in (True, False):
        buffer = "source" if decode else "destination"
        if decode:
            w(f"void decode_{g.name}(const uint8_t *source, {context}) {{")
        else:
            w(f"void encode_{g.name}(uint8_t *destination) {{")
        if g.accessor == "copy":
            w(f"std::memcpy({object_address(g)}, source, {g.size});" if decode
              else f"std::memcpy(destination, {object_address(g)}, {g.size});", 1)
        elif g.accessor == "zero" and decode:
            w(f"kesh_unit_expect_zero(source, {g.size}, {name});", 1)
            w(f"std::memset({object_address(g)}, 0, {g.host_size});", 1)
        elif g.accessor == "zero":
            w(f"std::memset(destination, 0, {g.size});", 1)
        elif g.layout == "record":
            emit_record_loops(w, g, decode)
        elif g.layout in ("pointers", "code"):
            w(f"for (size_t i = 0; i < {g.dims[0]}; ++i) {{", 1)
            if g.limit is not None:
                emit_marker_word(w, f"{g.ident}[i]", f"{buffer} + {CONSOLE_WORD} * i", name, g.limit, decode, 2)
            else:
                w(convert_word(word_kind, f"{g.ident}[i]", f"{buffer} + {CONSOLE_WORD} * i", name, decode, g.accepts), 2)
            w("}", 1)
        else:
            w(convert_word(word_kind, g.ident, buffer, name, decode), 1)
        w("}")
        w()


def emit_record_loops(w, g, decode):
    call = f"decode_element_{g.name}" if decode else f"encode_element_{g.name}"
    buffer = "source" if decode else "destination"
    tail = ", context" if decode else ""
    if not g.dims:
        w(f"{call}({buffer}, {g.ident}{tail});" if decode else f"{call}({g.ident}, {buffer});", 1)
        return
    loops = [f"i{n}" for n in range(len(g.dims))]
    for depth, (loop, dim) in enumerate(zip(loops, g.dims)):
        w(f"for (size_t {loop} = 0; {loop} < {dim}; ++{loop}) {{", 1 + depth)
    flat = loops[0] if len(loops) == 1 else f"({loops[0]} * {g.dims[1]} + {loops[1]})"
    ref = element_ref(g, loops)
    if decode:
        w(f"{call}({buffer} + {flat} * {g.record.console}, {ref}{tail});", 1 + len(loops))
    else:
        w(f"{call}({ref}, {buffer} + {flat} * {g.record.console});", 1 + len(loops))
    for depth in reversed(range(len(loops))):
        w("}", 1 + depth)


def uses_context(t, types):
    """Whether converting the record translates anything (and so passes the decode context on)."""
    for m in t.members:
        if m.kind in ("pointer", "code", "tag", "codeornumber"):
            return True
        if m.kind == "record" and uses_context(types[m.type_name], types):
            return True
    return False


def emit_element_functions(w, g, types):
    t = g.record
    context = "KeshUnitDecodeContext *context" if uses_context(t, types) else "KeshUnitDecodeContext *"
    w(f"void decode_element_{g.name}(const uint8_t *source, {t.ctype} &element, {context}) {{")
    emit_members(w, t, types, "element", "source", g.name, 0, decode=True, family=g.accepts)
    w("}")
    w()
    w(f"void encode_element_{g.name}(const {t.ctype} &element, uint8_t *destination) {{")
    emit_members(w, t, types, "element", "destination", g.name, 0, decode=False)
    w("}")
    w()


def emit_exports(w, g):
    if "decode" in g.exports:
        w(f"void kesh_unit_decode_element_{g.name}(const void *source, void *destination) {{")
        if g.layout == "plain":
            w(f"std::memcpy(destination, source, {g.options['element']});", 1)
        else:
            w(f"decode_element_{g.name}(static_cast<const uint8_t *>(source), *static_cast<{g.ctype} *>(destination), nullptr);", 1)
        w("}")
        w()
    if "encode" in g.exports:
        w(f"void kesh_unit_encode_element_{g.name}(const void *source, void *destination) {{")
        if g.layout == "plain":
            w(f"std::memcpy(destination, source, {g.options['element']});", 1)
        else:
            w(f"encode_element_{g.name}(*static_cast<const {g.ctype} *>(source), static_cast<uint8_t *>(destination));", 1)
        w("}")
        w()


def headers_of(unit, model):
    headers = list(unit.includes)
    headers.extend(o.header for o in unit.objects.values() if o.header)
    for g in unit.globals:
        if "header" in g.options:
            headers.append(g.options["header"])
        if g.record is not None:
            stack = [g.record]
            while stack:
                t = stack.pop()
                if t.header:
                    headers.append(t.header)
                stack.extend(model.types[m.type_name] for m in t.members if m.kind == "record")
    for f in unit.function_table:
        provider = model.providers.get(f.native)
        if provider is not None and bound_in_tables(provider):
            headers.extend(provider.headers)
    natives = model.providers.get(unit.natives)
    if natives is not None and any(g.defined == "native" for g in unit.globals):
        headers.extend(natives.headers)
    seen, ordered = set(), []
    for h in headers:
        if h not in seen:
            seen.add(h)
            ordered.append(h)
    return ordered


def function_code(f, model):
    if f.native == "none":
        return "nullptr"
    if bound_in_tables(model.providers[f.native]):
        return f"reinterpret_cast<KeshUnitCode>(&{f.symbol})"
    return "nullptr"  # the provider's own bindings fill it in the programs that link its library


def rows_bound_apart(unit, model):
    """The function table's rows (index, row) whose provider binds them at start-up."""
    return [(i, f) for i, f in enumerate(unit.function_table)
            if f.native != "none" and bound_apart(model.providers[f.native])]


def functions_symbol(unit):
    return f"kesh_unit_{unit.name}_functions"


def emit_function_table(w, unit, model, declarator):
    w(f"{declarator} = {{")
    for f in unit.function_table:
        w(f'{{0x{f.address:08X}, {function_code(f, model)}, "{f.name}"}},', 1)
    w("};")
    w()


def generate_header(unit, model, source_names):
    w = Writer()
    w(f"// Generated by tools/unitgen from {source_names}; edit the description, not this file.")
    w("#pragma once")
    w()
    w('#include "src/core/unit.h"')
    w()
    w(f"extern const KeshUnit kesh_unit_{unit.name};")
    if rows_bound_apart(unit, model):
        w("// The function table: the rows of providers bound apart (library=) get their functions from those")
        w("// providers' own bindings when the program starts.")
        w(f"extern KeshUnitFunction {functions_symbol(unit)}[{len(unit.function_table)}];")
    for g in unit.globals:
        for e in g.exports:
            w(f"void kesh_unit_{e}_element_{g.name}(const void *source, void *destination);")
    return w.text()


def generate_source(unit, model, source_names):
    w = Writer()
    w(f"// Generated by tools/unitgen from {source_names}; edit the description, not this file.")
    w(f'#include "generated/units/{unit.name}_globals.h"')
    w()
    w('#include "generated/units/kesh_native_unit_decode.h"')
    for h in headers_of(unit, model):
        w(f'#include "{h}"')
    w()
    asserted = set()
    used_types = [g.record for g in unit.globals if g.record is not None]
    if used_types:
        w("// The native records agree with the console layout described for them.")
        for t in used_types:
            emit_member_asserts(w, t, model.types, asserted)
        w()
    w("// Native objects.")
    for g in unit.globals:
        emit_object(w, g, unit)
    for g in unit.globals:
        if g.inside is None and (g.defined == "native" or g.ctype is not None or g.member_of is not None):
            w(f"static_assert(sizeof({g.ident}) == {g.host_size}, \"{g.name} is {g.host_size} native bytes\");")
    w()
    apart = rows_bound_apart(unit, model)
    if apart:
        # Outside the anonymous namespace and writable: the providers' own bindings reach it by name.
        emit_function_table(w, unit, model, f"KeshUnitFunction {functions_symbol(unit)}[{len(unit.function_table)}]")
    w("namespace {")
    w()
    families = sorted({g.accepts for g in unit.globals if g.accepts is not None and (g.placed or g.exports)})
    for family in families:
        tables = ", ".join(g.name for g in unit.globals if g.accepts == family)
        addresses = family_addresses(unit, family)
        w(f"// The console addresses of the {family} functions, the only ones that {tables} may name.")
        if not addresses:
            w("// The edition's map places none of them yet, so every address is refused.")
        w(f"constexpr std::array<uint32_t, {len(addresses)}> {family_symbol(family)}{{{{")
        for i in range(0, len(addresses), 6):
            w(", ".join(f"0x{a:08X}" for a in addresses[i:i + 6]) + ",", 1)
        w("}};")
        w()
    # Rows the edition has not placed yet keep their objects but get no accessors: nothing decodes them.
    for g in unit.globals:
        if g.layout == "record" and g.accessor == "convert" and (g.placed or g.exports):
            emit_element_functions(w, g, model.types)
        if g.placed:
            emit_accessors(w, g)
    if unit.table:
        w("const KeshUnitGlobal globals[] = {")
        for g in unit.table:
            accessors = (f"decode_{g.name}", f"encode_{g.name}") if g.accessor else ("nullptr", "nullptr")
            w(f'{{"{g.name}", 0x{g.address:08X}, {g.size}, {object_address(g)}, {g.host_size}, {g.plain}, '
              f"{g.ps1_stride}, {g.host_stride}, {accessors[0]}, {accessors[1]}}},", 1)
        w("};")
        w()
    if unit.function_table and not apart:
        emit_function_table(w, unit, model, "const KeshUnitFunction functions[]")
    w("}  // namespace")
    w()
    for g in unit.globals:
        emit_exports(w, g)
    globals_ref = ("globals", len(unit.table)) if unit.table else ("nullptr", 0)
    functions_ref = ("functions", len(unit.function_table)) if unit.function_table else ("nullptr", 0)
    if apart:
        functions_ref = (functions_symbol(unit), len(unit.function_table))
    w(f"extern const KeshUnit kesh_unit_{unit.name} = {{")
    w(f'"{unit.name}", 0x{unit.vram:08X}, 0x{unit.image_size:X}, {globals_ref[0]}, {globals_ref[1]}, '
      f"{functions_ref[0]}, {functions_ref[1]},", 1)
    w("};")
    return w.text()


def generate_provider(provider, model, root):
    """The bindings of a provider bound apart: at start-up, each of its rows in the unit tables gets the
    provider's function."""
    units = [(u, rows_bound_apart(u, model)) for u in model.units]
    units = [(u, [(i, f) for i, f in rows if f.native == provider.name]) for u, rows in units]
    units = [(u, rows) for u, rows in units if rows]
    providers_file = os.path.relpath(provider.where.path, root).replace(os.sep, "/")
    w = Writer()
    w(f"// Generated by tools/unitgen from {providers_file} and the function maps; edit those, not this file.")
    w(f"// Linked only by programs that link {provider.library}, which holds the functions.")
    for u, _ in units:
        w(f'#include "generated/units/{u.name}_globals.h"')
    for h in provider.headers:
        w(f'#include "{h}"')
    w()
    w("namespace {")
    w()
    w("// Static initialisation runs before any unit loads.")
    w("struct Bindings {")
    w("Bindings() {", 1)
    for u, rows in units:
        for i, f in rows:
            w(f"{functions_symbol(u)}[{i}].code = reinterpret_cast<KeshUnitCode>(&{f.symbol});", 2)
    w("}", 1)
    w("};")
    w("const Bindings s_bindings;")
    w()
    w("}  // namespace")
    return w.text()


def outputs(model, root):
    files = {}
    for provider in model.providers.values():
        if bound_apart(provider):
            files[f"{provider.name}_provider.cpp"] = generate_provider(provider, model, root)
    for unit in model.units:
        names = [os.path.relpath(unit.path, root)]
        if unit.function_file:
            names.append(os.path.relpath(unit.function_file, root))
        if unit.address_file:
            names.append(os.path.relpath(unit.address_file, root))
        source_names = " and ".join(n.replace(os.sep, "/") for n in names)
        files[f"{unit.name}_globals.h"] = generate_header(unit, model, source_names)
        files[f"{unit.name}_globals.cpp"] = generate_source(unit, model, source_names)
    return files


def main(argv):
    parser = argparse.ArgumentParser(description="Generate unit bindings from unit descriptions.")
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument("--out", help="folder to write the generated files into")
    mode.add_argument("--check", help="folder whose generated files must match")
    parser.add_argument("--root", default=".", help="folder that description paths in comments are relative to")
    parser.add_argument("descriptions", nargs="+")
    args = parser.parse_args(argv)
    try:
        model = load(args.descriptions)
    except DescriptionError as e:
        print(f"unitgen: {e}", file=sys.stderr)
        return 1
    files = outputs(model, args.root)
    if args.check:
        stale = []
        for name, text in sorted(files.items()):
            path = os.path.join(args.check, name)
            try:
                with open(path, encoding="utf-8", newline="") as f:
                    same = f.read() == text
            except OSError:
                same = False
            if not same:
                stale.append(path)
        for path in stale:
            print(f"unitgen: {path} differs from what the descriptions generate", file=sys.stderr)
        return 1 if stale else 0
    os.makedirs(args.out, exist_ok=True)
    for name, text in sorted(files.items()):
        path = os.path.join(args.out, name)
        temporary = path + ".tmp"
        with open(temporary, "w", encoding="utf-8", newline="") as f:
            f.write(text)
        os.replace(temporary, path)
    for unit in model.units:
        report = placement_report(unit)
        if report:
            print(f"unitgen: {report}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
