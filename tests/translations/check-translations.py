#!/usr/bin/env python3
"""Fails on every text of a catalog that is not translated yet.

check-translations.py LANGUAGE TS_FOLDER: each pelmora_*_LANGUAGE.ts there
must have a finished translation for every text that is still in the
sources (texts lupdate marked vanished or obsolete do not count), and each
translation must keep the source's place markers (%1, %2, ...).
"""
import glob
import os
import re
import sys
import xml.etree.ElementTree as ET

RETIRED = {"vanished", "obsolete"}
MARKER = re.compile(r"%L?\d")


def problems_in(path):
    problems = []
    root = ET.parse(path).getroot()
    for context in root.iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            source = message.findtext("source") or ""
            translation = message.find("translation")
            kind = translation.get("type") if translation is not None else "unfinished"
            if kind in RETIRED:
                continue
            where = "%s: %s: %r" % (os.path.basename(path), name, source[:60])
            if kind == "unfinished" or translation is None:
                problems.append(where + " is not translated")
                continue
            numerus = translation.findall("numerusform")
            texts = [n.text or "" for n in numerus] if numerus else [translation.text or ""]
            for text in texts:
                if source and not text:
                    problems.append(where + " has an empty translation")
                elif sorted(set(MARKER.findall(source))) != sorted(set(MARKER.findall(text))):
                    problems.append(where + " does not keep the markers " + " ".join(sorted(set(MARKER.findall(source)))))
    return problems


def main():
    if len(sys.argv) != 3:
        print("usage: check-translations.py LANGUAGE TS_FOLDER", file=sys.stderr)
        return 2
    language, folder = sys.argv[1], sys.argv[2]
    files = sorted(glob.glob(os.path.join(folder, "pelmora_*_%s.ts" % language)))
    if not files:
        print("no catalogs for %s in %s" % (language, folder), file=sys.stderr)
        return 1
    problems = [p for f in files for p in problems_in(f)]
    for problem in problems:
        print(problem)
    print("%d catalogs, %d texts to finish" % (len(files), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
