#!/usr/bin/env python3
"""Fails when a text is marked for the string tables under a context it is not looked up in.

Every text of ours is looked up through L10n (context "L10n"), so a QT_TRANSLATE_NOOP /
QT_TRANSLATE_N_NOOP marking under another context, a QT_TR_NOOP marking (filed under its class),
a QCoreApplication::translate or tr() call outside L10n, and a string table context other than
"L10n" all leave a text in Chinese whatever the user's language.

Usage: check_lookup_contexts.py SOURCE_FOLDER TS_FILE...
"""

import os
import re
import sys
import xml.etree.ElementTree as ET

CONTEXT = "L10n"
# Qt's own texts, looked up by Qt under its class names, where its string tables lack one.
QT_CONTEXTS = {"QCommandLineParser", "QGuiApplication"}
SUFFIXES = (".cpp", ".h")
# The one place that looks texts up under the context.
LOOKUP_HOME = os.path.join("services", "L10n.cpp")

MARKED = re.compile(r'\bQT_TRANSLATE_N?_?NOOP3?\s*\(\s*"([^"]*)"')
CONTEXTLESS = re.compile(r"\bQT_TR_N?_?NOOP\s*\(")
DIRECT = re.compile(r"\b(?:QCoreApplication|QApplication|QGuiApplication|QObject)::translate\s*\(\s*"
                    r'(?:"([^"]*)"|([^,]*),)')
MEMBER_TR = re.compile(r"(?<![\w:])(?:\w+::)?tr\s*\(\s*\"")
L10N_TR = re.compile(r"\bL10n::tr\s*\(")


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def source_faults(root):
    faults = []
    for folder, _, names in os.walk(root):
        for name in sorted(names):
            if not name.endswith(SUFFIXES):
                continue
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, root)
            with open(path, encoding="utf-8") as stream:
                text = strip_comments(stream.read())
            for number, line in enumerate(text.split("\n"), 1):
                where = f"{relative}:{number}"
                for match in MARKED.finditer(line):
                    if match.group(1) != CONTEXT and match.group(1) not in QT_CONTEXTS:
                        faults.append(f"{where}: marked under context {match.group(1)!r}, "
                                      f"looked up under {CONTEXT!r}")
                if CONTEXTLESS.search(line):
                    faults.append(f"{where}: QT_TR_NOOP files the text under its class, "
                                  f"not {CONTEXT!r}")
                if relative != LOOKUP_HOME:
                    for match in DIRECT.finditer(line):
                        if match.group(1) != CONTEXT:
                            faults.append(f"{where}: translated outside context {CONTEXT!r}")
                    if MEMBER_TR.search(line.replace("L10n::tr", "")):
                        faults.append(f"{where}: tr() files the text under its class, "
                                      f"not {CONTEXT!r}")
    return faults


def table_faults(paths):
    faults = []
    for path in paths:
        for context in ET.parse(path).getroot().iter("context"):
            name = context.findtext("name", "")
            if name != CONTEXT and name not in QT_CONTEXTS:
                faults.append(f"{os.path.basename(path)}: context {name!r} is never looked up")
    return faults


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    faults = source_faults(sys.argv[1]) + table_faults(sys.argv[2:])
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} texts marked under a context they are not looked up in")
        return 1
    print(f"every text is marked under {CONTEXT!r}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
