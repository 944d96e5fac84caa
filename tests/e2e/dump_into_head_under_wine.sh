#!/usr/bin/env bash
# lumivane-dump.exe | head -1 under Wine: once head has ended, the dump stops
# as on a stop request: exit status 0, its summary, no word of an error.
#
#   dump_into_head_under_wine.sh <lumivane-dump.exe>
set -uo pipefail
dump=$1
err=$(mktemp "${TMPDIR:-/tmp}/lumivane-dump-head.XXXXXX")
trap 'rm -f "$err"' EXIT
first=$(wine "$dump" --device virtual --channels 1-3 2>"$err" | head -1)
status=${PIPESTATUS[0]}
cat "$err"
echo "first line: $first"
[[ $first =~ ^[0-9]+\.[0-9]{6}\ 00\ 512\ 1=..\ 2=..\ 3=.. ]] || { echo "no frame line"; exit 1; }
grep -q "cannot write" "$err" && { echo "an error was said"; exit 1; }
grep -q " frames\? in " "$err" || { echo "no summary"; exit 1; }
[ "$status" -eq 0 ] || { echo "exit status $status"; exit 1; }
