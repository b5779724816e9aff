#!/usr/bin/python3
# Gives each program in an MSI's File table its file version, read from the
# program's version resource (its VS_FIXEDFILEINFO), which wixl leaves out:
# Windows Installer compares versions to decide whether to replace a file.
# A versioned file has no hash (MsiFileHash is for unversioned files only).
# Usage: scripts/msi-file-versions.py MSI FOLDER   (FOLDER holds the files)
import os
import struct
import sys

import gi

gi.require_version("Libmsi", "1.0")
from gi.repository import Libmsi  # noqa: E402

VERSION_KEY = "VS_VERSION_INFO".encode("utf-16-le")
FIXED_SIGNATURE = struct.pack("<I", 0xFEEF04BD)


def file_version(path):
    """The file version "a.b.c.d" of a program, or None for other files."""
    with open(path, "rb") as stream:
        data = stream.read()
    if not data.startswith(b"MZ"):
        return None
    key = data.find(VERSION_KEY)
    if key < 0:
        return None
    fixed = data.find(FIXED_SIGNATURE, key)
    if fixed < 0:
        sys.exit(f"{path}: a version resource without its fixed part")
    # dwSignature, dwStrucVersion, then the version's high and low halves.
    high, low = struct.unpack_from("<II", data, fixed + 8)
    return f"{high >> 16}.{high & 0xFFFF}.{low >> 16}.{low & 0xFFFF}"


def run(database, sql):
    query = Libmsi.Query.new(database, sql)
    query.execute(None)
    return query


path, folder = sys.argv[1], sys.argv[2]
database = Libmsi.Database.new(path, Libmsi.DbFlags.TRANSACT, None)
query = run(database, "SELECT `File`, `FileName` FROM `File`")
versions = {}
while (record := query.fetch()) is not None:
    version = file_version(os.path.join(folder, record.get_string(2)))
    if version is not None:
        versions[record.get_string(1)] = version
query.close()
for file, version in versions.items():
    run(database, f"UPDATE `File` SET `Version` = '{version}' WHERE `File` = '{file}'")
    run(database, f"DELETE FROM `MsiFileHash` WHERE `File_` = '{file}'")
database.commit()
