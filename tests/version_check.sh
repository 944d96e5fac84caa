#!/usr/bin/env bash
# The version is set once, in project() of the top CMakeLists.txt, and every
# place that shows it is made from there. This fails when
#   - a source that shows the version (manual pages, changelog, Windows
#     resources, packaging, scripts, README) spells the version itself
#     instead of taking it from the build, or
#   - a file the build made from them does not carry the build's version.
#
#   tests/version_check.sh <source dir> <version> <made file>=<text it must hold>...
set -euo pipefail
source_dir=$1 version=$2
shift 2
failed=0

literal=$(sed 's/\./\\./g' <<<"$version")
hits=$(cd "$source_dir" && git ls-files -- packaging resources cmake scripts README.md |
  xargs grep -HnE "(^|[^0-9.])$literal([^0-9]|$)" 2>/dev/null || true)
if [ -n "$hits" ]; then
  echo "The version $version is spelled out here instead of coming from project():"
  sed 's/^/  /' <<<"$hits"
  failed=1
fi

for pair in "$@"; do
  file=${pair%%=*} text=${pair#*=}
  if [ ! -f "$file" ]; then
    echo "$file: not made by the build"
    failed=1
  elif ! grep -qF -- "$text" "$file"; then
    echo "$file: does not hold '$text'"
    failed=1
  fi
done

[ "$failed" -eq 0 ] || exit 1
echo "version check: $version everywhere ($# made files)"
