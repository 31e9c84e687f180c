# SIGTERM and SIGHUP end the program at once, with a catalogue loaded and a
# box on the screen, and leave the terminal as it was found: modes, cursor,
# no alternate screen, colours. The exit status is the signal's (128 + N).
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

demo="$E2E_TMP/demo"
e2e_copy_demo "$demo"

for signal in TERM HUP; do
  e2e_stop
  e2e_start "$demo" "$GRIMWELL"
  e2e_wait_main_menu
  e2e_load_index 64
  e2e_type "B"
  e2e_wait_for "Quit program?"
  pid=$(e2e_program_pid)
  [ -n "$pid" ] || e2e_fail "no program process"
  kill -s "$signal" "$pid"
  e2e_wait_exit 5
  e2e_expect_exit $((128 + $(kill -l "$signal")))
  e2e_expect_restored
  ! kill -0 "$pid" 2>/dev/null || e2e_fail "the program still runs after SIG$signal"
done
echo "PASS end_signals"
