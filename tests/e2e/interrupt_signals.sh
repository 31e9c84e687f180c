# Ctrl-C and SIGINT from outside ring the bell and the program goes on where
# it was: at the main menu, in a file name prompt with its text kept, and
# under a question. Afterwards it quits normally and the terminal is as it
# was found.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

demo="$E2E_TMP/demo"
e2e_copy_demo "$demo"
e2e_start "$demo" "$GRIMWELL"
e2e_wait_main_menu

pid=$(e2e_program_pid)
[ -n "$pid" ] || e2e_fail "no program process"

# Each break rings the bell once more; the program is still there.
expect_break_rings() {
  local how=$1 before
  before=$(e2e_bells)
  if [ "$how" = key ]; then
    e2e_send C-c
  else
    e2e_wait_idle
    kill -INT "$pid"
  fi
  e2e_wait_bells "$before" 5
  kill -0 "$pid" 2>/dev/null || e2e_fail "the program ended on a $how break"
  [ ! -f "$E2E_TMP/exit.code" ] || e2e_fail "the program ended on a $how break"
}

# At the main menu: the menu still answers.
expect_break_rings key
expect_break_rings signal
e2e_type "F"
e2e_wait_for "Load index    Save index    Credits    Back"

# In the name prompt: the typed text stays and can be finished.
e2e_type "L"
e2e_wait_for "LOAD: IDX file name"
e2e_type "spe"
e2e_wait_for "SPE"
expect_break_rings key
expect_break_rings signal
e2e_wait_for "LOAD: IDX file name"
e2e_type "lls"
e2e_wait_for "SPELLS"
e2e_send Enter
e2e_wait_for "64 spells loaded."
e2e_send Enter
e2e_wait_gone "spells loaded"

# Under the quit question: the answer still counts.
e2e_type "B"
e2e_wait_for "Quit program?"
expect_break_rings key
expect_break_rings signal
e2e_wait_for "Quit program?"
e2e_type "N"
e2e_wait_gone "Quit program?"
e2e_quit
echo "PASS interrupt_signals"
