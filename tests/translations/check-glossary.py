#!/usr/bin/env python3
"""Fails on every finished translation that uses a word the glossary rules out.

check-glossary.py GLOSSARY.md LANGUAGE TS_FOLDER: the glossary's table names
for each thing the one word to use and, in its last column, the patterns of
the words not to use (Python regular expressions in backticks, matched
without regard to case). Every pelmora_*_LANGUAGE.ts in TS_FOLDER is read;
texts lupdate marked vanished or obsolete do not count.
"""
import glob
import os
import re
import sys
import xml.etree.ElementTree as ET

RETIRED = {"vanished", "obsolete"}
CODE = re.compile(r"`([^`]+)`")


def cells(line):
    # A "|" inside a pattern is written "\|" so that it does not split the row.
    parts = re.split(r"(?<!\\)\|", line.strip().strip("|"))
    return [p.strip().replace("\\|", "|") for p in parts]


def rules(path):
    found = []
    for line in open(path, encoding="utf-8"):
        if not line.startswith("|"):
            continue
        row = cells(line)
        if len(row) != 4 or row[0] in ("thing", "---"):
            continue
        thing, german, avoid = row[0], row[2], row[3]
        for pattern in CODE.findall(avoid):
            found.append((thing, german, re.compile(pattern, re.IGNORECASE)))
    return found


def problems_in(path, glossary):
    problems = []
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            translation = message.find("translation")
            if translation is None or translation.get("type") in RETIRED | {"unfinished"}:
                continue
            numerus = translation.findall("numerusform")
            texts = [n.text or "" for n in numerus] if numerus else [translation.text or ""]
            source = (message.findtext("source") or "")[:60]
            for text in texts:
                for thing, german, pattern in glossary:
                    hit = pattern.search(text)
                    if hit:
                        problems.append("%s: %s: %r says %r for %s; the glossary's word is %s" % (
                            os.path.basename(path), name, source, hit.group(0), thing, german))
    return problems


def main():
    if len(sys.argv) != 4:
        print("usage: check-glossary.py GLOSSARY.md LANGUAGE TS_FOLDER", file=sys.stderr)
        return 2
    glossary_path, language, folder = sys.argv[1:]
    glossary = rules(glossary_path)
    if not glossary:
        print("no rules in %s" % glossary_path, file=sys.stderr)
        return 1
    files = sorted(glob.glob(os.path.join(folder, "pelmora_*_%s.ts" % language)))
    if not files:
        print("no catalogs for %s in %s" % (language, folder), file=sys.stderr)
        return 1
    problems = [p for f in files for p in problems_in(f, glossary)]
    for problem in problems:
        print(problem)
    print("%d catalogs, %d rules, %d words off the glossary" % (len(files), len(glossary), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
