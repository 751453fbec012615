#!/usr/bin/env bash
# Unpacks a pelmora .deb into a temporary root (dpkg -x) and checks that it
# holds what a desktop expects and that its programs start and work from
# there: every program starts (--version), and the packaged CLI converts a
# picture and uploads it to the packaged gauge emulator.
#   check-package.sh PACKAGE.deb
set -euo pipefail
deb="$(realpath "$1")"
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="$(mktemp -d)"
emulator_pid=""
cleanup() {
    [ -n "$emulator_pid" ] && kill "$emulator_pid" 2>/dev/null && wait "$emulator_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "check-package: $*" >&2; exit 1; }

root="$work/root"
dpkg -x "$deb" "$root" || fail "dpkg -x cannot unpack $deb"
# What the programs need beside the libraries dpkg-shlibdeps finds.
recommends="$(dpkg-deb -f "$deb" Recommends)"
for needed in fonts-liberation hicolor-icon-theme qt6-translations-l10n libqt6sql6-psql; do
    grep -qw -- "$needed" <<<"$recommends" || fail "the package does not recommend $needed (Recommends: $recommends)"
done
# Qt SQL's drivers are plugins: the records' SQLite driver is named by hand.
depends="$(dpkg-deb -f "$deb" Depends)"
grep -qw -- libqt6sql6-sqlite <<<"$depends" || fail "the package does not depend on libqt6sql6-sqlite (Depends: $depends)"
version="$(dpkg-deb -f "$deb" Version)"
homepage="$(dpkg-deb -f "$deb" Homepage)"
[ -n "$homepage" ] || fail "the package's control file names no Homepage"

# A sanitizer build may be packaged too; its leak report is not what is checked here.
export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0

bin="$root/usr/bin"
libexec="$root/usr/libexec/pelmora"
for program in "$bin/Pelmora" "$bin/Tessolin" "$bin/PelmoraStation" "$bin/pelmora-cli" "$libexec/gauge-emulator" "$libexec/picture-worker"; do
    [ -f "$program" ] && [ -x "$program" ] || fail "${program#"$root"} is missing or not executable"
done

# The compilers' version strings stay out of the package.
for program in "$bin/Pelmora" "$bin/Tessolin" "$bin/pelmora-cli" "$libexec/gauge-emulator" "$libexec/picture-worker" \
               "$libexec"/*.so; do
    if readelf -S --wide "$program" | grep -q ' \.comment '; then
        fail "${program#"$root"} keeps a .comment section"
    fi
done

share="$root/usr/share"
for id in org.ostrevan.Pelmora org.ostrevan.Tessolin org.ostrevan.PelmoraStation; do
    desktop="$share/applications/$id.desktop"
    metainfo="$share/metainfo/$id.metainfo.xml"
    [ -f "$desktop" ] && [ -f "$metainfo" ] || fail "$id: desktop entry or metainfo missing"
    desktop-file-validate "$desktop" || fail "$id.desktop does not validate"
    exec_program="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")"
    [ -x "$bin/$exec_program" ] || fail "$id.desktop starts '$exec_program', which is not in /usr/bin"
    [ -f "$share/icons/hicolor/scalable/apps/$id.svg" ] || fail "$id: scalable icon missing"
    for size in 48 64 128 256; do
        png="$share/icons/hicolor/${size}x${size}/apps/$id.png"
        [ -f "$png" ] || fail "$id: ${size}x${size} icon missing"
        # PNG width and height, big-endian, at bytes 16 and 20.
        read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
            awk '{ print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }')
        [ "$width" = "$size" ] && [ "$height" = "$size" ] ||
            fail "$id: the ${size}x${size} icon is ${width}x${height}"
    done
    grep -q '<url type="homepage">https\?://' "$metainfo" || fail "$id.metainfo.xml names no home page"
    grep -qF "<url type=\"homepage\">$homepage</url>" "$metainfo" ||
        fail "$id.metainfo.xml names another home page than the control file ($homepage)"
    grep -q '<screenshot type="default">' "$metainfo" || fail "$id.metainfo.xml has no default screenshot"
    grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$metainfo" ||
        fail "$id.metainfo.xml has no release $version"
    # Each screenshot is a picture of the project, the same one the README's folder carries.
    for image in $(sed -n 's|.*<image>.*/docs/\([^<]*\)</image>.*|\1|p' "$metainfo"); do
        [ -f "$share/doc/pelmora/docs/$image" ] || fail "$id.metainfo.xml shows $image, which the package does not carry"
    done
done

# The metainfo files, and that each one's desktop entry is in the tree.
appstreamcli validate-tree --no-net "$root" >"$work/appstream.out" 2>&1 ||
    fail "AppStream metainfo does not validate: $(cat "$work/appstream.out")"

man="$share/man/man1"
for program in Pelmora Tessolin PelmoraStation pelmora-cli gauge-emulator; do
    [ -f "$man/$program.1.gz" ] || fail "the man page of $program is missing"
done
zcat "$man/pelmora-cli.1.gz" | grep -q '^\.SS pelmora-cli upload' || fail "pelmora-cli(1) lacks the upload command"
zcat "$man/gauge-emulator.1.gz" | grep -q '^\\fB\\-\\-model\\fR' || fail "gauge-emulator(1) lacks --model"
[ -f "$share/doc/pelmora/copyright" ] || fail "copyright file missing"
doc="$share/doc/pelmora"
for file in README.md examples/welcome-picture.bmp examples/welcome-730.gsu; do
    [ -f "$doc/$file" ] || fail "/usr/share/doc/pelmora/$file is missing"
done
# The README's pictures are there, beside it.
for picture in $(grep -o '(docs/[^)]*\.png)' "$doc/README.md" | tr -d '()'); do
    [ -f "$doc/$picture" ] || fail "the README shows $picture, which is not in /usr/share/doc/pelmora"
done

# The bash completion, as bash-completion loads it for the command.
completion="$share/bash-completion/completions/pelmora-cli"
[ -f "$completion" ] || fail "the bash completion of pelmora-cli is missing"
completed="$(PATH="$bin:$PATH" bash -c 'source "$1"; COMP_WORDS=(pelmora-cli up); COMP_CWORD=1; _pelmora_cli; echo "${COMPREPLY[*]}"' _ "$completion")"
[ "$completed" = upload ] || fail "the bash completion completes 'pelmora-cli up' to '$completed'"

# Every program answers --version, the ones with windows without a display.
started() {
    local program="$1" name="${1#"$root"}" out rc=0
    out="$(timeout 10 "$program" --version 2>&1)" || rc=$?
    if [ $rc -eq 0 ] && grep -q '[0-9]\.[0-9]' <<<"$out"; then
        echo "$name --version: $(grep -m1 '[0-9]\.[0-9]' <<<"$out")"
    else
        fail "$name does not start (exit code $rc): $out"
    fi
}
started "$bin/Pelmora"
started "$bin/Tessolin"
started "$bin/PelmoraStation"
started "$bin/pelmora-cli"
started "$libexec/gauge-emulator"

# The README's example commands run from the package's doc folder.
(cd "$doc" && "$bin/pelmora-cli" show examples/welcome-730.gsu >/dev/null) ||
    fail "the packaged pelmora-cli cannot show the packaged examples/welcome-730.gsu"

# The catalogs come along, and the unpacked programs find them beside themselves.
[ -f "$share/pelmora/translations/pelmora_cli_de.qm" ] || fail "the German catalogs are missing"
out="$(LANGUAGE='' LC_ALL='' LC_MESSAGES='' LANG=de_DE.UTF-8 "$bin/pelmora-cli" show "$work/missing.gsu" 2>&1)" || true
grep -q 'kann nicht geöffnet werden' <<<"$out" || fail "the packaged pelmora-cli does not speak German: $out"
echo "pelmora-cli in German: $out"

# The packaged tools do a whole upload between themselves.
"$bin/pelmora-cli" convert "$doc/examples/welcome-picture.bmp" -o "$work/welcome.gsu" --quiet ||
    fail "the packaged pelmora-cli cannot convert the packaged example picture"
"$libexec/gauge-emulator" --link "$work/gauge" --flash "$work/flash.bin" >"$work/emulator.out" 2>&1 &
emulator_pid=$!
for _ in $(seq 100); do
    [ -e "$work/gauge" ] && break
    sleep 0.1
done
[ -e "$work/gauge" ] || fail "the packaged gauge-emulator did not make its port: $(cat "$work/emulator.out")"
timeout 60 "$bin/pelmora-cli" upload "$work/welcome.gsu" --port "$work/gauge" ||
    fail "the packaged pelmora-cli could not upload to the packaged emulator"
echo "check-package: $(basename "$deb") is fine"
