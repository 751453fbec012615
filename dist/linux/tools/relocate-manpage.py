#!/usr/bin/env python3
"""Rewrites a folder named in a gzipped man page.

relocate-manpage.py PAGE.gz OLD NEW OUTPUT.gz: the page was written for the
configured install prefix; an install into another prefix (cmake --install
--prefix DIR) gets a page that names the folder the files really went to.
"""
import gzip
import sys


def troff(path):
    return path.replace("-", "\\-")


def main():
    if len(sys.argv) != 5:
        sys.exit("usage: relocate-manpage.py PAGE.gz OLD NEW OUTPUT.gz")
    page, old, new, output = sys.argv[1:]
    with gzip.open(page, "rb") as source:
        text = source.read().decode("utf-8")
    text = text.replace(troff(old), troff(new))
    # No name and no time in the gzip header, as the page built beside the program.
    with open(output, "wb") as raw, \
            gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=raw, mtime=0) as out:
        out.write(text.encode("utf-8"))


if __name__ == "__main__":
    main()
