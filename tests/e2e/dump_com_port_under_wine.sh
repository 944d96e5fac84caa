#!/usr/bin/env bash
# Runs lumivane-dump.exe under Wine against the Linux emulator tool on a
# pseudo-terminal mapped to a COM port of the Wine prefix, named on the
# command line alone (-d COM45, no LUMIVANE_DEVICES): two frames must come,
# and the tool must have taken the receive request and then the output-only
# request.
#
#   dump_com_port_under_wine.sh <emulator tool> <lumivane-dump.exe> [COM name]
set -euo pipefail
tool=$1 program=$2 port=${3:-COM45}
source "$(dirname "$0")/emulator_tool.sh"
serve_emulator_tool_on_com_port "$tool" "$port"

status=0
printed=$(env -u LUMIVANE_DEVICES timeout 60 wine "$program" -d "$port" -n 2 --channels 1-3 2>"$work/dump.err" |
  tr -d '\r') || status=$?
frames=$(grep -cE '^[0-9]+\.[0-9]+ 00 512 1=[0-9A-F]{2} 2=[0-9A-F]{2} 3=[0-9A-F]{2}$' <<<"$printed" || true)
if [ "$status" -ne 0 ] || [ "$frames" -ne 2 ]; then
  echo "lumivane-dump -d $port ended with status $status and printed:"
  echo "$printed"
  cat "$work/dump.err"
  exit 1
fi

took_only "receive, then output only" "$receive_request"$'\n'"$output_only_request" || exit 1
echo "$printed"
