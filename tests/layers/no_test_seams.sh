#!/usr/bin/env bash
# The shipped programs hold nothing of the tests' machine: no symbol of the
# virtual backend, of the disk that fills up, of the fixed random sequences,
# of the tests' own namespace, and no name made for tests. The symbols are
# read with nm from the programs as built (not stripped); a program without
# its own symbols cannot be checked and fails.
#   no_test_seams.sh NM PROGRAM...
set -u
nm=$1
shift
# Demangled names (extended regular expressions, matched anywhere in a
# symbol) that only the tests' side defines.
seams=(
  'grimwell::platform::VirtualBackend'
  'grimwell::platform::KeyScriptExhausted'
  'grimwell::platform::FailWritesAfter'
  'grimwell::platform::ClearFileFaults'
  'grimwell::SetRandomSequenceForTest'
  'grimwell::ClearRandomSequenceForTest'
  'grimwell::CurrentRun'
  'grimwell::testing::'
  'grimwell::[A-Za-z_:]*ForTest\b'
)
status=0
for program in "$@"; do
  symbols=$("$nm" -C "$program" 2>&1) || { echo "$program: nm failed: $symbols"; exit 2; }
  if ! grep -q 'grimwell::RunGrimwell' <<<"$symbols"; then
    echo "$program: no grimwell::RunGrimwell among its symbols: cannot check it"
    status=1
    continue
  fi
  for seam in "${seams[@]}"; do
    found=$(grep -E -- "$seam" <<<"$symbols")
    if [ -n "$found" ]; then
      echo "$program holds $seam:"
      echo "$found" | head -5
      status=1
    fi
  done
done
[ $status = 0 ] && echo "checked $# programs for ${#seams[@]} names: none found"
exit $status
