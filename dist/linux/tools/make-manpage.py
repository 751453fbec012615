#!/usr/bin/env python3
"""Writes a gzipped man page from a troff template and the program's --help.

The template holds the hand-written sections; its line "@HELP@" becomes the
options as the program itself prints them, so the page follows the program.
With --subcommands, each command listed under "Commands:" in PROGRAM --help
gets a subsection from PROGRAM COMMAND --help.
"""
import argparse
import gzip
import os
import re
import subprocess
import sys

ENTRY = re.compile(r"^  (\S.*?)(?:\s{2,}(\S.*))?$")
COMMAND = re.compile(r"^  ([a-z][a-z0-9-]*[a-z0-9])")
OPTION = re.compile(r"(--?[A-Za-z0-9][\w-]*)(?:[ =](<[^>]+>))?")


def fail(message):
    sys.exit("make-manpage: " + message)


def run_help(program, name, arguments):
    env = dict(os.environ)
    # A sanitizer build must not turn the leak report at exit into a failure.
    env["ASAN_OPTIONS"] = "detect_leaks=0:" + env.get("ASAN_OPTIONS", "")
    env["QT_QPA_PLATFORM"] = "offscreen"
    # The page is written in the programs' source language, whatever the
    # builder's locale.
    for variable in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"):
        env.pop(variable, None)
    env["LC_ALL"] = "C.UTF-8"
    command = [program] + arguments + ["--help"]
    try:
        result = subprocess.run(command, env=env, capture_output=True, text=True, timeout=60)
    except (OSError, subprocess.TimeoutExpired) as error:
        fail(f"cannot run {' '.join(command)}: {error}")
    if result.returncode != 0 or not result.stdout.strip():
        fail(f"{' '.join(command)} printed no help (exit code {result.returncode})")
    return result.stdout.replace(program, name).splitlines()


def text(line):
    line = line.replace("\\", "\\e")
    return "\\&" + line if line.startswith((".", "'")) else line


def term(words):
    if not words.startswith("-"):
        return "\\fI" + text(words) + "\\fR"
    parts = []
    for option in words.split(", "):
        match = OPTION.fullmatch(option)
        if not match:
            parts.append(text(option).replace("-", "\\-"))
            continue
        part = "\\fB" + match.group(1).replace("-", "\\-") + "\\fR"
        if match.group(2):
            part += " \\fI" + text(match.group(2)) + "\\fR"
        parts.append(part)
    return ", ".join(parts)


def render(lines):
    """QCommandLineParser's help (after its Usage line) as troff."""
    out = []
    for line in lines:
        if not line.strip():
            continue
        if line.startswith("   ") and out and out[-1] != ".TP":
            out[-1] = (out[-1] + " " + text(line.strip())).strip()
        elif line.startswith("  "):
            match = ENTRY.match(line)
            out += [".TP", term(match.group(1)), text(match.group(2) or "")]
        elif line.endswith(":"):
            if line != "Options:":
                out += [".PP", text(line)]
        else:
            out += [".PP", text(line)]
    return [entry for entry in out if entry != ""]


def usage_rest(line, name, command):
    words = line[len("Usage: "):].split()
    if words[:1] == [name]:
        words = words[1:]
    if command and words[:1] == [command]:
        words = words[1:]
    return " ".join(words)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--name", required=True)
    parser.add_argument("--template", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--subcommands", action="store_true")
    parser.add_argument("--set", action="append", default=[], metavar="NAME=VALUE",
                        help="replace @NAME@ in the template by VALUE")
    args = parser.parse_args()

    help_lines = run_help(args.program, args.name, [])
    body = []
    if args.subcommands:
        start = help_lines.index("Commands:") + 1 if "Commands:" in help_lines else fail(
            f"{args.name} --help lists no \"Commands:\"")
        commands = []
        for line in help_lines[start:]:
            match = COMMAND.match(line)
            if not match:
                break
            commands.append(match.group(1))
        if not commands:
            fail(f"{args.name} --help lists no commands")
        for command in commands:
            lines = run_help(args.program, args.name, [command])
            usage = lines[0] if lines[0].startswith("Usage: ") else "Usage: "
            heading = f"{args.name} {command} {usage_rest(usage, args.name, command)}".strip()
            body += [".SS " + text(heading)] + render(lines[1:] if usage != "Usage: " else lines)
    else:
        lines = help_lines[1:] if help_lines[0].startswith("Usage: ") else help_lines
        body = render(lines)

    with open(args.template, encoding="utf-8") as template:
        page = template.read()
    if "@HELP@\n" not in page:
        fail(f"{args.template} has no @HELP@ line")
    for setting in args.set + ["VERSION=" + args.version]:
        name, _, value = setting.partition("=")
        page = page.replace("@" + name + "@", value.replace("-", "\\-"))
    page = page.replace("@HELP@\n", "\n".join(body) + "\n")
    leftover = re.search(r"@[A-Z_]+@", page)
    if leftover:
        fail(f"{args.template}: nothing given for {leftover.group(0)}")
    os.makedirs(os.path.dirname(os.path.abspath(args.output)), exist_ok=True)
    # No name and no time in the gzip header: the same page gives the same bytes.
    with open(args.output, "wb") as raw, \
            gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=raw, mtime=0) as out:
        out.write(page.encode("utf-8"))


if __name__ == "__main__":
    main()
