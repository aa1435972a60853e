#!/usr/bin/env bash
# Packs a build tree with CPack, as scripts/package does for a Release tree, and
# checks the .deb with scripts/check-package.
#   package_test.sh CPACK BUILD-FOLDER CHECK-PACKAGE VERSION
set -euo pipefail
cpack=$1 build=$2 check=$3 version=$4

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
if ! "$cpack" --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log"
  exit 1
fi
debs=("$out"/tessarine_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: cpack made no single tessarine .deb"; ls "$out"; exit 1; }
"$check" "${debs[0]}" "$version"
