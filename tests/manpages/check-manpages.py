#!/usr/bin/env python3
"""Fails when a program's --help names an option its man page does not.

check-manpages.py BIN_DIR MAN_DIR: for Pelmora, Tessolin, PelmoraStation, gauge-emulator
and pelmora-cli with each command listed in its --help, every option in
the help (its usage lines and its option entries) must appear in the
program's man page MAN_DIR/PROGRAM.1.gz, and no help but the emulator's
may tell to run the emulator, which is installed off the search path.
"""
import gzip
import os
import re
import subprocess
import sys

OPTION = re.compile(r"(?<![\w-])(--?[A-Za-z][\w-]*)")
COMMAND = re.compile(r"^  ([a-z][a-z0-9-]*[a-z0-9])\s")
FONT = re.compile(r"\\f[BIRP]|\\&|\\\(aq")


def help_text(program, arguments):
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = "detect_leaks=0:" + env.get("ASAN_OPTIONS", "")
    env["QT_QPA_PLATFORM"] = "offscreen"
    for variable in ("LANGUAGE", "LC_MESSAGES", "LANG"):
        env.pop(variable, None)
    env["LC_ALL"] = "C.UTF-8"
    result = subprocess.run([program] + arguments + ["--help"], env=env, capture_output=True, text=True,
                            timeout=60)
    if result.returncode != 0:
        sys.exit("%s %s --help exited with %d" % (program, " ".join(arguments), result.returncode))
    return result.stdout


def options_in(help_lines):
    """Options from the usage lines and from the entries (lines that start with an option)."""
    found = []
    for line in help_lines:
        stripped = line.strip()
        if line.startswith(("Usage:", "       ")) or stripped.startswith("-"):
            entry = stripped if not stripped.startswith("-") else re.split(r"\s{2,}", stripped)[0]
            found += [o for o in OPTION.findall(entry) if o not in found]
    return found


def man_text(path):
    with gzip.open(path, "rb") as page:
        text = page.read().decode("utf-8")
    return FONT.sub("", text.replace("\\-", "-"))


def commands_of(help_lines):
    commands = []
    if "Commands:" in help_lines:
        for line in help_lines[help_lines.index("Commands:") + 1:]:
            match = COMMAND.match(line)
            if not match:
                break
            commands.append(match.group(1))
    return commands


def main():
    if len(sys.argv) != 3:
        print("usage: check-manpages.py BIN_DIR MAN_DIR", file=sys.stderr)
        return 2
    bin_dir, man_dir = sys.argv[1:]
    missing = []
    checked = 0
    for name in ("Pelmora", "Tessolin", "PelmoraStation", "gauge-emulator", "pelmora-cli"):
        program = os.path.join(bin_dir, name)
        page = man_text(os.path.join(man_dir, name + ".1.gz"))
        lines = help_text(program, []).splitlines()
        helps = [([], lines)] + [([c], help_text(program, [c]).splitlines()) for c in commands_of(lines)]
        if name == "pelmora-cli" and len(helps) < 2:
            missing.append("pelmora-cli --help lists no commands")
        for arguments, help_lines in helps:
            # The emulator lives in libexec, off the search path: a help that
            # tells to run it sends the user nowhere.
            if name != "gauge-emulator" and any("gauge-emulator --" in line for line in help_lines):
                missing.append("%s --help tells to run gauge-emulator, which is not on the search path"
                               % " ".join([name] + arguments))
            for option in options_in(help_lines):
                checked += 1
                if not re.search(r"(?<![\w-])" + re.escape(option) + r"(?![\w-])", page):
                    missing.append("%s.1 lacks %s (from %s --help)" % (name, option, " ".join([name] + arguments)))
    for line in missing:
        print(line)
    print("%d options checked, %d missing from their man page" % (checked, len(missing)))
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
