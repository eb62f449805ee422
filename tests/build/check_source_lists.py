#!/usr/bin/env python3
"""Every source file under src/ is named in the CMakeLists.txt of a folder.

The folders list their sources by hand; a header or a source left out of every list still builds
when nothing else needs it, and then a class is silently missing from the program. Each .cpp and
.h in a folder of src/ must be named by some CMakeLists.txt under src/ (a folder may name another
folder's file, as the photo worker does), and every file a list names must exist.
"""
import pathlib
import re
import sys

SOURCE = re.compile(r"[\w./${}-]+\.(?:cpp|h)\b")


def main() -> int:
    src = pathlib.Path(sys.argv[1]).resolve()
    listed: set[pathlib.Path] = set()
    problems: list[str] = []
    for cmake_list in sorted(src.rglob("CMakeLists.txt")):
        text = "\n".join(line.split("#", 1)[0] for line in cmake_list.read_text().splitlines())
        for name in SOURCE.findall(text):
            name = name.replace("${PROJECT_SOURCE_DIR}/src", str(src))
            path = (cmake_list.parent / name).resolve()
            if not path.is_file():
                problems.append(f"{cmake_list.relative_to(src.parent)} names {name}, which does not exist")
            listed.add(path)
    for source in sorted(src.rglob("*")):
        if source.suffix in (".cpp", ".h") and source.resolve() not in listed:
            problems.append(f"{source.relative_to(src.parent)} is in no CMakeLists.txt")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
