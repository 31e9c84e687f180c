# Standard input closed under the running program (by a debugger, so that
# the terminal itself stays to be looked at): the program ends as on a
# hang-up (exit status 128 + SIGHUP) instead of spinning, and the terminal
# modes come back, set through the descriptor the program took at start.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
command -v gdb >/dev/null 2>&1 || { echo "SKIP lost_terminal: gdb is not installed"; exit 77; }

demo="$E2E_TMP/demo"
cp -r "$SOURCE_DIR/data/demo" "$demo"
e2e_start "$demo" "$GRIMWELL"
e2e_wait_for "File      Mark      Search    Read"
e2e_type "FL"
e2e_type "spells"
e2e_send Enter
e2e_wait_for "64 spells loaded."
e2e_send Enter
e2e_wait_gone "spells loaded"

pane=$(e2e_tmux display -p -t "$E2E_SESSION" '#{pane_pid}')
pid=$(pgrep -P "$pane" -x "$(basename "$GRIMWELL")" | head -1)
[ -n "$pid" ] || e2e_fail "no program process"
gdb -p "$pid" -batch -ex 'call (int)close(0)' >"$E2E_TMP/gdb.log" 2>&1 ||
  e2e_fail "gdb could not close the program's input: $(tail -3 "$E2E_TMP/gdb.log")"
e2e_wait_exit 5
e2e_expect_exit $((128 + $(kill -l HUP)))
e2e_expect_restored
echo "PASS lost_terminal"
