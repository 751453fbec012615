#!/usr/bin/env python3
"""Writes an AppStream metainfo file from its template and the changelog.

In the template "@RELEASES@" becomes one <release> per changelog entry,
newest first, with the entry's items as its description, and every
"@NAME@" given with --set NAME=VALUE becomes VALUE.
"""
import argparse
import email.utils
import re
import sys
from xml.sax.saxutils import escape

HEADER = re.compile(r"^\S+ \(([^)]+)\)")
ITEM = re.compile(r"^  \* (.*)$")
CONTINUED = re.compile(r"^    (\S.*)$")
TRAILER = re.compile(r"^ -- .+?  (.+)$")


def fail(message):
    sys.exit("make-metainfo: " + message)


def releases(changelog):
    """(version, ISO date, [items]) for each entry of a Debian changelog."""
    entries = []
    version, items = None, []
    for number, line in enumerate(changelog.splitlines(), 1):
        if HEADER.match(line):
            version, items = HEADER.match(line).group(1), []
        elif ITEM.match(line) and version:
            items.append(ITEM.match(line).group(1))
        elif CONTINUED.match(line) and items:
            items[-1] += " " + CONTINUED.match(line).group(1)
        elif TRAILER.match(line) and version:
            try:
                date = email.utils.parsedate_to_datetime(TRAILER.match(line).group(1)).date().isoformat()
            except (TypeError, ValueError):
                fail("line %d: the date of version %s is not an RFC 2822 date" % (number, version))
            entries.append((version, date, items))
            version = None
    if not entries:
        fail("the changelog holds no complete entry")
    return entries


def release_xml(entries, indent):
    lines = []
    for version, date, items in entries:
        lines.append('%s<release version="%s" date="%s">' % (indent, escape(version), date))
        if items:
            lines.append("%s  <description>" % indent)
            lines.append("%s    <ul>" % indent)
            lines += ["%s      <li>%s</li>" % (indent, escape(item)) for item in items]
            lines.append("%s    </ul>" % indent)
            lines.append("%s  </description>" % indent)
        lines.append("%s</release>" % indent)
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--template", required=True)
    parser.add_argument("--changelog", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--set", action="append", default=[], metavar="NAME=VALUE")
    args = parser.parse_args()

    with open(args.template, encoding="utf-8") as f:
        text = f.read()
    with open(args.changelog, encoding="utf-8") as f:
        entries = releases(f.read())
    placeholder = re.search(r"^([ \t]*)@RELEASES@$", text, re.M)
    if not placeholder:
        fail(args.template + " has no line @RELEASES@")
    text = text.replace(placeholder.group(0), release_xml(entries, placeholder.group(1)))
    for setting in args.set:
        name, _, value = setting.partition("=")
        text = text.replace("@%s@" % name, escape(value))
    left = re.search(r"@[A-Z_]+@", text)
    if left:
        fail("%s: %s is not set" % (args.template, left.group(0)))
    with open(args.output, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
