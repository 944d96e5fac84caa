# Sourced by the end-to-end scripts: starts the emulator tool ($1) with its
# requests echoed into $2/tool.out, and any further options, and waits for
# the terminal it serves. Sets toolpid, tool_out and pty; exits 1 when the
# tool gives no terminal.
start_emulator_tool() {
  local tool=$1 work=$2
  shift 2
  tool_out=$work/tool.out
  "$tool" --echo-requests "$@" >"$tool_out" 2>"$work/tool.err" &
  toolpid=$!
  for _ in $(seq 100); do
    [ -s "$tool_out" ] && break
    sleep 0.1
  done
  pty=$(head -n 1 "$tool_out")
  [ -e "$pty" ] || { echo "the emulator tool gave no terminal"; cat "$work/tool.err"; exit 1; }
}

# Ends the tool, also one held stopped (SIGSTOP) as a desk switched off.
stop_emulator_tool() {
  [ -n "$toolpid" ] && kill -CONT "$toolpid" 2>/dev/null && kill "$toolpid" 2>/dev/null || true
  toolpid=
}

# The end of a script that runs a program ($programpid) against the tool in
# a folder of its own ($work), mapped to a COM port ($com_link, if any):
# the program, the tool, the mapping and the folder go.
end_program_and_tool() {
  [ -n "$programpid" ] && kill "$programpid" 2>/dev/null || true
  stop_emulator_tool
  [ -n "$com_link" ] && rm -f "$com_link"
  rm -rf "$work"
}

# Maps the tool's terminal to the COM port $1 of the Wine prefix, replacing
# an earlier mapping of that port; com_link names the mapping.
map_com_port() {
  com_link="${WINEPREFIX:-$HOME/.wine}/dosdevices/${1,,}"
  ln -sfn "$pty" "$com_link"
}

# The requests the tool took, one a line ("request: 7E 08 01 00 00 E7").
requests_taken() { tail -n +2 "$tool_out"; }

# The request that switches the interface to receiving, and the one that
# switches it back to output only, as the tool echoes them.
receive_request='request: 7E 08 01 00 00 E7'
output_only_request='request: 7E 06 01 00 00 E7'

# took_only <what> <requests>: the tool took exactly these requests, a line
# each; otherwise says which it took, as <what>, and returns 1.
took_only() {
  local taken
  taken=$(requests_taken)
  [ "$taken" = "$2" ] && return
  echo "the tool took other requests than $1:"
  echo "$taken"
  return 1
}

# Starts the emulator tool ($1) as above in a fresh folder ($work) and maps
# its terminal to the COM port $2 of the Wine prefix. The tool (while toolpid
# is set), the mapping and the folder go when the script exits.
serve_emulator_tool_on_com_port() {
  local tool=$1
  work=$(mktemp -d "${TMPDIR:-/tmp}/lumivane-com.XXXXXX")
  com_link=
  toolpid=
  trap 'stop_emulator_tool_on_com_port' EXIT
  start_emulator_tool "$tool" "$work"
  map_com_port "$2"
}

stop_emulator_tool_on_com_port() {
  [ -n "$toolpid" ] && kill "$toolpid" 2>/dev/null || true
  [ -n "$com_link" ] && rm -f "$com_link"
  rm -rf "$work"
}
