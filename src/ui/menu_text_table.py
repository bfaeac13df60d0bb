#!/usr/bin/env python3
"""Writes the settings menu's texts and their translations as C++ from two row files.

usage: menu_text_table.py OUTPUT.h OUTPUT.cpp TEXTS.tsv TRANSLATIONS.tsv

TEXTS.tsv has rows "key<TAB>English"; TRANSLATIONS.tsv rows "language<TAB>key<TAB>text", one block a
language in the order of LANGUAGES, each block with every key once in the order of TEXTS.tsv. Lines that
start with "#" are comments. A text keeps the placeholders %s and %d of its English wording, as many and in
the same order; any other "%" is refused, since the menu fills these texts as formats. An empty text is
allowed and shows the English wording.
"""

import re
import sys

LANGUAGES = ["de", "es", "fr", "ja", "ko", "zh_CN", "zh_TW"]
KEY = re.compile(r"^[a-z][a-z0-9_]*$")
PERCENT = re.compile(r"%(.?)")


def fail(where, message):
    sys.stderr.write(f"menu_text_table: {where}: {message}\n")
    sys.exit(1)


def rows(path, fields):
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
    except (OSError, UnicodeDecodeError) as error:
        fail(path, f"cannot be read as UTF-8: {error}")
    if lines and lines[-1] == "":
        lines.pop()
    for number, line in enumerate(lines, 1):
        where = f"{path}:{number}"
        if line.startswith("#"):
            continue
        parts = line.split("\t")
        if len(parts) != fields:
            fail(where, f"a row has {fields} fields separated by tabs, this one {len(parts)}")
        if any(c in line for c in "\r\0"):
            fail(where, "a carriage return or a NUL byte in the row")
        yield where, parts


def placeholders(where, text):
    found = []
    for m in PERCENT.finditer(text):
        if m.group(1) not in ("s", "d"):
            fail(where, f"'%{m.group(1)}' in {text!r}: only %s and %d may stand in a text")
        found.append(m.group(0))
    return found


def quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main(argv):
    if len(argv) != 5:
        sys.stderr.write(__doc__)
        return 2
    header, source, texts_path, translations_path = argv[1:]

    texts = []
    english = {}
    for where, (key, text) in rows(texts_path, 2):
        if not KEY.match(key):
            fail(where, f"key {key!r} is not lower-case letters, digits and '_'")
        if key in english:
            fail(where, f"key {key!r} is given twice")
        if not text:
            fail(where, f"key {key!r} has no English wording")
        english[key] = (text, placeholders(where, text))
        texts.append((key, text))
    if not texts:
        fail(texts_path, "no rows")

    translations = []
    expected = 0  # index into the languages times the keys of the row that comes next
    for where, (language, key, text) in rows(translations_path, 3):
        block, position = divmod(expected, len(texts))
        if block >= len(LANGUAGES):
            fail(where, f"a row past the last block ({LANGUAGES[-1]})")
        if language != LANGUAGES[block]:
            fail(where, f"language {language!r} where block {block + 1} of {LANGUAGES[block]} goes on")
        if key != texts[position][0]:
            fail(where, f"key {key!r} where {texts[position][0]!r} comes next in {language}")
        if text and placeholders(where, text) != english[key][1]:
            fail(where, f"{text!r} does not keep the placeholders {''.join(english[key][1]) or 'none'} in order")
        translations.append((language, key, text))
        expected += 1
    if expected != len(LANGUAGES) * len(texts):
        block, position = divmod(expected, len(texts))
        fail(translations_path, f"ends before key {texts[position][0]!r} of {LANGUAGES[block]}")

    names = "menu_texts.tsv and menu_translations.tsv"
    h = [f"// Made by menu_text_table.py from {names}; edit those, not this.",
         "#pragma once", "", '#include "src/ui/menu_text.h"', "", "namespace kesh::ui::texts {", ""]
    h += [f"extern const MenuText {key};" for key, _ in texts]
    h += ["", "}  // namespace kesh::ui::texts", ""]
    c = [f"// Made by menu_text_table.py from {names}; edit those, not this.",
         '#include "src/ui/menu_texts.h"', "", "namespace kesh::ui::texts {", "",
         "// One translation unit, so the registry holds the texts in this order.",]
    c += [f"const MenuText {key}({quoted(key)}, {quoted(text)});" for key, text in texts]
    c += ["", "}  // namespace kesh::ui::texts", "",
          "const KeshMenuTranslation kesh_menu_translations[] = {"]
    c += [f"    {{{quoted(language)}, {quoted(key)}, {quoted(text)}}}," for language, key, text in translations]
    c += ["};", "", f"const uint32_t kesh_menu_translation_count = {len(translations)};", ""]
    for path, lines in ((header, h), (source, c)):
        text = "\n".join(lines)
        try:
            with open(path, encoding="utf-8") as f:
                if f.read() == text:
                    continue
        except OSError:
            pass
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
