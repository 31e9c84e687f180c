# Standard input closed under the running program (by a debugger, so that
# the terminal itself stays to be looked at): the program ends as on a
# hang-up (exit status 128 + SIGHUP) instead of spinning, and the terminal
# modes come back, set through the descriptor the program took at start.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
command -v gdb >/dev/null 2>&1 || { echo "SKIP lost_terminal: gdb is not installed"; exit 77; }

demo="$E2E_TMP/demo"
e2e_copy_demo "$demo"
e2e_start "$demo" "$GRIMWELL"
e2e_wait_main_menu
e2e_load_index 64

pid=$(e2e_program_pid)
[ -n "$pid" ] || e2e_fail "no program process"
gdb -p "$pid" -batch -ex 'call (int)close(0)' >"$E2E_TMP/gdb.log" 2>&1 ||
  e2e_fail "gdb could not close the program's input: $(tail -3 "$E2E_TMP/gdb.log")"
e2e_wait_exit 5
e2e_expect_exit $((128 + $(kill -l HUP)))
e2e_expect_restored
echo "PASS lost_terminal"
