#!/bin/bash
# lumivane-dump reading an sACN universe that the npm package `sacn` sends,
# unicast on loopback: the values, the sender's name and priority in json
# lines, and two senders listed under each second of --stats.
#   dump_from_sacn_peer.sh LUMIVANE_DUMP PEER_SCRIPT
# LUMIVANE_PEERS names the folder the package is installed in; without it
# the test skips (status 77), unless LUMIVANE_REQUIRE_PEERS=1.
set -u
dump=$1
peer=$2
if [ ! -f "${LUMIVANE_PEERS:-}/node_modules/sacn/package.json" ] || ! command -v node >/dev/null; then
  echo "the npm package sacn is not installed in LUMIVANE_PEERS" >&2
  [ "${LUMIVANE_REQUIRE_PEERS:-0}" = 1 ] && exit 1
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
port=$((20000 + $$ % 20000))
fail() { echo "FAIL: $*" >&2; for f in "$work"/*; do echo "== $f"; cat "$f"; done >&2; exit 1; }

# Frames: three of the peer's packets, with their sender.
"$dump" -d "sacn:7@127.0.0.1:$port" -n 3 -f json --channels 1-4 >"$work/frames.json" 2>"$work/frames.err" &
reader=$!
sleep 0.5
node "$peer" send "$port" 7 10 50 120 "Peer desk" 10,20,30,40 >"$work/peer.out" 2>&1 || fail "the peer did not send"
wait "$reader" || fail "lumivane-dump ended with $?"
[ "$(grep -c . "$work/frames.json")" = 3 ] || fail "not three frame lines"
grep -q '"values":\[10,20,30,40\],"source":{"name":"Peer desk","id":"[0-9a-f-]\{36\}","priority":120}}$' \
  "$work/frames.json" || fail "values and sender not as sent"

# --stats: two senders of one universe, each in the list of the seconds.
"$dump" -d "sacn:7@127.0.0.1:$port" -s -t 3 -f json >"$work/stats.json" 2>"$work/stats.err" &
reader=$!
sleep 0.5
node "$peer" send "$port" 7 40 50 100 "Desk A" 1,2 0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a >"$work/peerA.out" 2>&1 &
node "$peer" send "$port" 7 40 50 90 "Desk B" 3,4 0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b >"$work/peerB.out" 2>&1
wait
grep -q '"sources":\[{"name":"Desk A",[^]]*"priority":100,[^]]*{"name":"Desk B",[^]]*"priority":90,' "$work/stats.json" ||
  grep -q '"sources":\[{"name":"Desk B",[^]]*"priority":90,[^]]*{"name":"Desk A",[^]]*"priority":100,' "$work/stats.json" ||
  fail "the two senders are not listed"
grep -q '"sources":\[[^]]*"sequence_errors":[1-9]' "$work/stats.json" && fail "sequence errors where there are none"
echo "ok"
