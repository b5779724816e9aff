#!/usr/bin/python3
"""Prints how two Debian .buildinfo files differ: first each package whose
version differs in Installed-Build-Depends, then each other field that
differs. Build-Date and the build options of Environment are the record of
one run and left out. Status 1 when they differ.
Usage: scripts/buildinfo-differences.py FIRST SECOND"""

import re
import sys

# The time a build ran, and its options (nocheck, parallel=N), change
# nothing the build makes.
RUN_ONLY = {"Build-Date"}
RUN_ONLY_VARIABLES = {"DEB_BUILD_OPTIONS"}


def fields(path):
    """The deb822 fields of a .buildinfo, a multi-line field's lines joined."""
    result, name = {}, None
    with open(path, encoding="utf-8") as stream:
        for line in stream:
            line = line.rstrip("\n")
            if line.startswith((" ", "\t")) and name:
                result[name] += "\n" + line.strip()
            elif ":" in line:
                name, value = line.split(":", 1)
                result[name] = value.strip()
    return result


def packages(value):
    """{name: version} of an Installed-Build-Depends field."""
    found = {}
    for entry in value.replace("\n", " ").split(","):
        match = re.fullmatch(r"\s*(\S+)\s*\(=\s*([^)]+)\)\s*", entry)
        if match:
            found[match.group(1)] = match.group(2)
    return found


def environment(value):
    return [line for line in value.splitlines()
            if line and line.split("=", 1)[0] not in RUN_ONLY_VARIABLES]


def differences(first, second):
    lines = []
    old, new = (packages(f.get("Installed-Build-Depends", "")) for f in (first, second))
    for name in sorted(old.keys() | new.keys()):
        if old.get(name) != new.get(name):
            lines.append("%s: %s -> %s" % (name, old.get(name, "(none)"), new.get(name, "(none)")))
    for name in sorted(first.keys() | second.keys()):
        if name in RUN_ONLY or name == "Installed-Build-Depends":
            continue
        a, b = first.get(name), second.get(name)
        if name == "Environment":
            a, b = environment(a or ""), environment(b or "")
        if a != b:
            lines.append("%s: %r -> %r" % (name, a, b))
    return lines


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.splitlines()[-1])
    lines = differences(fields(sys.argv[1]), fields(sys.argv[2]))
    for line in lines:
        print(line)
    return 1 if lines else 0


if __name__ == "__main__":
    sys.exit(main())
