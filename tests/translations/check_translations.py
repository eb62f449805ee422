#!/usr/bin/env python3
"""Fails when a shipped string table is not finished.

Every .ts file must carry every message that any of them carries (and, given --lupdate and
--sources, every message the sources have), each with a non-empty, finished translation whose
placeholders match its source text: "%@" and "%d" are filled in order, so their sequence must be
the same; "%1", "%L1" and "%n" may move, so only their counts must be the same.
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


def messages(path):
    """(context, source, comment) -> list of translation texts, or None when unfinished."""
    found = {}
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name", "")
        for message in context.iter("message"):
            key = (name, message.findtext("source", ""), message.findtext("comment", ""))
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
        for key in sorted(wanted):
            context, source, _ = key
            if key not in table:
                faults.append(f"{name}: missing: {source!r}")
                continue
            forms = table[key]
            if forms is None:
                faults.append(f"{name}: unfinished: {source!r}")
                continue
            if any(not form.strip() for form in forms):
                faults.append(f"{name}: empty: {source!r}")
                continue
            expected = placeholders(source)
            for form in forms:
                got = placeholders(form)
                if got[0] != expected[0] or got[1] != expected[1]:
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
