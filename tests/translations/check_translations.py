#!/usr/bin/env python3
"""Fails when a shipped string table is not finished.

Every .ts file must carry every message that any of them carries (and, given --lupdate and
--sources, every message the sources have), each with a non-empty, finished translation whose
placeholders match its source text: "%@" and "%d" are filled in order, so their sequence must be
the same; "%1", "%L1" and "%n" may move, so only their counts must be the same.

Texts with a count (L10n::formatCount, QT_TRANSLATE_N_NOOP; numerus="yes") carry one form per
plural form of the table's language, and each form keeps the source's "%d" and "%@" in order (the
count is filled in like any other "%d"); "%n" is not used in them. Every table and the sources must
agree on which texts are counted.
"""

import argparse
import collections
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

PLACEHOLDER = re.compile(r"%(%|@|d|n|L?\d+)")

# Plural forms of a language in Qt's string tables (lupdate writes this many <numerusform>s).
PLURAL_FORMS = {"en": 2, "ja": 1, "ko": 1, "zh": 1}


def placeholders(text):
    ordered, free = [], collections.Counter()
    for match in PLACEHOLDER.finditer(text):
        token = match.group(1)
        if token == "%":
            continue
        if token in ("@", "d"):
            ordered.append("%" + token)
        else:
            free["%" + token] += 1
    return ordered, free


def language(path):
    return ET.parse(path).getroot().get("language", "").split("_")[0]


def messages(path):
    """(context, source, comment, counted) -> list of translation texts, or None when unfinished."""
    found = {}
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name", "")
        for message in context.iter("message"):
            key = (name, message.findtext("source", ""), message.findtext("comment", ""),
                   message.get("numerus") == "yes")
            translation = message.find("translation")
            kind = translation.get("type", "") if translation is not None else ""
            if kind in ("obsolete", "vanished"):
                continue
            if translation is None or kind == "unfinished":
                found[key] = None
                continue
            forms = [f.text or "" for f in translation.iter("numerusform")]
            found[key] = forms if forms else [translation.text or ""]
    return found


def lupdate_messages(lupdate, sources, options):
    with tempfile.TemporaryDirectory() as scratch:
        target = os.path.join(scratch, "sources.ts")
        subprocess.run([lupdate, *options, sources, "-ts", target], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return set(messages(target))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("ts_files", nargs="+")
    parser.add_argument("--lupdate")
    parser.add_argument("--sources")
    parser.add_argument("--lupdate-option", action="append", default=[])
    args = parser.parse_args()

    tables = {path: messages(path) for path in args.ts_files}
    wanted = set().union(*(set(table) for table in tables.values()))
    if args.lupdate and args.sources:
        wanted |= lupdate_messages(args.lupdate, args.sources, args.lupdate_option)

    faults = []
    for path, table in tables.items():
        name = os.path.basename(path)
        plural_forms = PLURAL_FORMS.get(language(path))
        for key in sorted(wanted):
            context, source, _, counted = key
            if key not in table:
                other = key[:3] + (not counted,)
                if other in table:
                    kind = "not counted" if counted else "counted"
                    faults.append(f"{name}: {kind} here, unlike elsewhere: {source!r}")
                else:
                    faults.append(f"{name}: missing: {source!r}")
                continue
            forms = table[key]
            if forms is None:
                faults.append(f"{name}: unfinished: {source!r}")
                continue
            if any(not form.strip() for form in forms):
                faults.append(f"{name}: empty: {source!r}")
                continue
            if counted:
                if plural_forms is None:
                    faults.append(f"{name}: plural forms of its language unknown: {source!r}")
                elif len(forms) != plural_forms:
                    faults.append(f"{name}: {len(forms)} plural forms instead of {plural_forms}: "
                                  f"{source!r}")
            expected = placeholders(source)
            for form in forms:
                got = placeholders(form)
                if counted and "%n" in got[1]:
                    faults.append(f"{name}: counted text uses %n, not its %d: {source!r} -> {form!r}")
                elif got[0] != expected[0] or got[1] != expected[1]:
                    faults.append(f"{name}: placeholders differ: {source!r} -> {form!r}")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} faults in {len(tables)} string tables")
        return 1
    print(f"{len(wanted)} messages translated in {len(tables)} string tables")
    return 0


if __name__ == "__main__":
    sys.exit(main())
