#!/usr/bin/env bash
# Ctrl-C, SIGTERM or SIGHUP while a tool writes its output: the tool ends
# with 128 + the signal, the temporary file it was writing beside its target
# is gone and the target is as it was. gdb holds each tool at the fsync of
# its first file (the temporary file is then whole but not yet in place)
# and hands it the signal there.
#   tool_signals.sh BUILD_DIR SOURCE_DIR
set -u
build=$1 source=$2
command -v gdb >/dev/null 2>&1 || { echo "SKIP tool_signals: gdb is not installed"; exit 77; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/grimwell-tool-signals.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL tool_signals: $*"
  exit 1
}

# Every file of a directory with its bytes' sum, dot files too.
snapshot() {
  (cd "$1" && find . -type f -print0 | sort -z | xargs -0 -r md5sum)
}

# Runs a tool to its first fsync, lists the output's directory there into
# $tmp/at_fsync, sends the signal and prints the exit status ("" when the
# tool did not exit).
held_run() {
  local dir=$1 signal=$2
  shift 2
  gdb -nx -batch -ex 'set breakpoint pending on' -ex 'break fsync' -ex run \
    -ex "shell ls -a $(printf '%q' "$dir") > $(printf '%q' "$tmp/at_fsync")" \
    -ex "signal SIG$signal" -ex 'print $_exitcode' --args "$@" >"$tmp/gdb.log" 2>&1 </dev/null
  sed -n 's/^\$1 = \([0-9][0-9]*\)$/\1/p' "$tmp/gdb.log"
}

demo=$source/data/demo
# The import's own input, and a catalogue it made before, which a second
# import into it must leave as it was.
json=$source/tests/tools/fixtures/open5e_fixtures.json
"$build/grimwell-import" "$json" "$tmp/imported" >/dev/null 2>&1 || fail "the first import failed"

# tool, signal, the directory the output goes to, then the command line.
cases=(
  "index INT $tmp/out grimwell-index $demo $tmp/out/OUT.IDX"
  "index TERM $tmp/out grimwell-index --order name $demo $tmp/out/OUT.IDX"
  "export TERM $tmp/out grimwell-export $demo/SPELLS.IDX $tmp/out/OUT.json"
  "export HUP $tmp/out grimwell-export $demo/SPELLS.IDX $tmp/out/OUT.json"
  "import INT $tmp/imported grimwell-import --append $json $tmp/imported"
  "import HUP $tmp/imported grimwell-import --append $json $tmp/imported"
  "import TERM $tmp/fresh grimwell-import $json $tmp/fresh"
)
# A new catalogue's directory, empty, which stays empty.
mkdir -p "$tmp/out" "$tmp/fresh"
for case in "${cases[@]}"; do
  read -r what signal dir program args <<<"$case"
  # A target that exists, so that "as it was" means something.
  printf 'old %s\n' "$what" >"$tmp/out/OUT.IDX"
  printf 'old %s\n' "$what" >"$tmp/out/OUT.json"
  before=$(snapshot "$dir")
  # shellcheck disable=SC2086 # the arguments are words without spaces
  status=$(held_run "$dir" "$signal" "$build/$program" $args)
  grep -q '^\..*\.tmp' "$tmp/at_fsync" ||
    fail "$what: no temporary file at the fsync: $(tail -3 "$tmp/gdb.log")"
  [ "$status" = $((128 + $(kill -l "$signal"))) ] ||
    fail "$what: SIG$signal ended it with '$status', not $((128 + $(kill -l "$signal"))): $(tail -3 "$tmp/gdb.log")"
  compgen -G "$dir/.*.tmp*" >/dev/null && fail "$what: SIG$signal left a temporary file: $(ls -a "$dir")"
  [ "$(snapshot "$dir")" = "$before" ] || fail "$what: SIG$signal changed the directory: $(ls -a "$dir")"
done
echo "PASS tool_signals"
