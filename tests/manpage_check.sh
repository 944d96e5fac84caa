#!/usr/bin/env bash
# The manual pages' sources hold no roff comment inside a line of text: \"
# starts a comment that runs to the line's end, so the rest of the sentence
# would vanish from the rendered page. A literal double quote is \(dq.
# Usage: manpage_check.sh <source root>
set -euo pipefail
root=$1
status=0
for page in "$root"/packaging/*.1; do
  # Whole comment lines (.\" or '\") are fine; a \" anywhere else is not.
  if grep -n '\\"' "$page" | grep -v -E "^[0-9]+:[.']\\\\\"" >&2; then
    echo "$page: the lines above hold \\\" (a roff comment) in their text; write \\(dq" >&2
    status=1
  fi
done
exit $status
