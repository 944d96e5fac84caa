#!/usr/bin/env bash
# Serves the Linux emulator tool on a pseudo-terminal mapped to a COM port of
# the Wine prefix, runs the Windows test program against that port, checks
# that the tool took exactly the two requests of the opening exchange, and
# kills the tool when the program asks for the unplug.
#
#   com_port_under_wine.sh <emulator tool> <test program.exe> [COM name]
set -euo pipefail
tool=$1 program=$2 port=${3:-COM42}
source "$(dirname "$0")/emulator_tool.sh"
serve_emulator_tool_on_com_port "$tool" "$port"

LUMIVANE_DEVICES=$port LUMIVANE_UNPLUG_REQUEST="$(winepath -w "$work/unplug" 2>/dev/null)" \
  wine "$program" &
programpid=$!
for _ in $(seq 600); do
  [ -e "$work/unplug" ] && break
  kill -0 "$programpid" 2>/dev/null || break
  sleep 0.05
done
if [ -e "$work/unplug" ]; then
  kill -KILL "$toolpid"
  wait "$toolpid" 2>/dev/null || true
  toolpid=
fi
status=0
wait "$programpid" || status=$?

took_only "the opening exchange's" "$output_only_request"$'\n''request: 7E 03 02 00 00 00 E7' || status=1
exit "$status"
