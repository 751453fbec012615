#!/usr/bin/env bash
# Packages this build tree with CPack into a temporary folder and checks the
# package (check-package.sh). Exit code 77 (skipped) when the Debian tools
# the check needs are not installed.
#   tst_package.sh BUILD_DIR
set -euo pipefail
build="$1"
for tool in dpkg-shlibdeps desktop-file-validate appstreamcli; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed (scripts/common.sh installs it)"
        exit 77
    fi
done
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
# Uncompressed: this package is only unpacked again, and a sanitizer build is big.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" -D CPACK_DEBIAN_COMPRESSION_TYPE=none >"$out/cpack.log" 2>&1 ||
    { cat "$out/cpack.log"; echo "tst_package: cpack failed"; exit 1; }
"$(dirname "${BASH_SOURCE[0]}")/check-package.sh" "$out"/pelmora_*.deb
