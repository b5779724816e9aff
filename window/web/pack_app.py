"""Packs the page as an installable app into one ZIP: in its folder PAGE's
own name (tesmweb/), the page beside its web app manifest, its service
worker and its icons (the picture itself and two PNGs rendered from it).
The manifest takes the page's title and language and its colours from
page.css; the worker's cache is named after the files it keeps. The ZIP's
entries have fixed times and modes, so that two builds give the same bytes.

Usage: python3 pack_app.py PAGE PAGE_CSS WORKER_JS ICON_SVG ICON_192_PNG ICON_512_PNG OUTPUT_ZIP
"""

import hashlib
import json
import os
import re
import sys
import zipfile

MANIFEST = "manifest.webmanifest"
WORKER = "service-worker.js"
ICONS = [("icon.svg", "any", "image/svg+xml"), ("icon-192.png", "192x192", "image/png"),
         ("icon-512.png", "512x512", "image/png")]


class PackError(ValueError):
    pass


def found(pattern, text, what):
    match = re.search(pattern, text, re.DOTALL)
    if not match:
        raise PackError(f"no {what}")
    return match.group(1).strip()


def manifest(page_name, page, css):
    title = found(r"<title>(.*?)</title>", page, "title in the page")
    return json.dumps({
        "name": title,
        "short_name": title,
        "lang": found(r'<html lang="([^"]+)"', page, "language in the page"),
        "start_url": "./" + page_name,
        "scope": "./",
        "display": "standalone",
        # The window's face for the title bar, the desktop behind it while
        # the app starts.
        "theme_color": found(r"--face-colour:\s*([^;]+);", css, "--face-colour in page.css"),
        "background_color": found(r"\nbody \{[^}]*?\n\s*background:\s*([^;]+);", css,
                                  "background of the body in page.css"),
        "icons": [{"src": src, "sizes": sizes, "type": kind} for src, sizes, kind in ICONS],
    }, ensure_ascii=False, indent=1) + "\n"


def worker(kept, source):
    content = hashlib.sha256()
    for name, data in kept.items():
        content.update(name.encode() + b"\0" + hashlib.sha256(data).digest())
    return ('"use strict";\n'
            f"const CACHE = {json.dumps('tesmweb-' + content.hexdigest()[:16])};\n"
            f"const FILES = {json.dumps(list(kept))};\n" + source)


def entry(name):
    info = zipfile.ZipInfo(name, date_time=(1980, 1, 1, 0, 0, 0))
    info.create_system = 3  # Unix, for the modes
    info.external_attr = (0o40755 if name.endswith("/") else 0o100644) << 16
    info.compress_type = zipfile.ZIP_DEFLATED
    return info


def read(path):
    with open(path, "rb") as file:
        return file.read()


def main(arguments):
    if len(arguments) != 7:
        sys.exit(__doc__)
    page_path, css_path, worker_path, *icon_paths, output = arguments
    page_name = os.path.basename(page_path)
    page = read(page_path).decode("utf-8")
    for name in (MANIFEST, WORKER):
        if f'"{name}"' not in page:
            raise PackError(f"{page_name} does not name {name}")
    kept = {page_name: page.encode("utf-8"),
            MANIFEST: manifest(page_name, page, read(css_path).decode("utf-8")).encode("utf-8")}
    kept.update((src, read(path)) for (src, _, _), path in zip(ICONS, icon_paths))
    files = {**kept, WORKER: worker(kept, read(worker_path).decode("utf-8")).encode("utf-8")}
    folder = os.path.splitext(page_name)[0] + "/"
    with zipfile.ZipFile(output + ".part", "w") as archive:
        archive.writestr(entry(folder), b"")
        for name, data in files.items():
            archive.writestr(entry(folder + name), data, compresslevel=9)
    os.replace(output + ".part", output)


if __name__ == "__main__":
    try:
        main(sys.argv[1:])
    except PackError as error:
        sys.exit(f"pack_app.py: {error}")
