# SIGTERM and SIGHUP end the program at once, with a catalogue loaded and a
# box on the screen, and leave the terminal as it was found: modes, cursor,
# no alternate screen, colours. The exit status is the signal's (128 + N).
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

demo="$E2E_TMP/demo"
cp -r "$SOURCE_DIR/data/demo" "$demo"

# The program's own process: the child of the pane's wrapper.
program_pid() {
  local pane
  pane=$(e2e_tmux display -p -t "$E2E_SESSION" '#{pane_pid}')
  pgrep -P "$pane" -x "$(basename "$GRIMWELL")" | head -1
}

for signal in TERM HUP; do
  e2e_tmux kill-server >/dev/null 2>&1
  rm -f "$E2E_TMP/exit.code" "$E2E_TMP/stty.before" "$E2E_TMP/stty.after"
  e2e_start "$demo" "$GRIMWELL"
  e2e_wait_for "File      Mark      Search    Read"
  e2e_type "F"
  e2e_type "L"
  e2e_type "spells"
  e2e_send Enter
  e2e_wait_for "64 spells loaded."
  e2e_send Enter
  e2e_type "B"
  e2e_wait_for "Quit program?"
  pid=$(program_pid)
  [ -n "$pid" ] || e2e_fail "no program process"
  kill -s "$signal" "$pid"
  e2e_wait_exit 5
  e2e_expect_exit $((128 + $(kill -l "$signal")))
  e2e_expect_restored
  ! kill -0 "$pid" 2>/dev/null || e2e_fail "the program still runs after SIG$signal"
done
echo "PASS end_signals"
