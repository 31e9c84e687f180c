# A Write to a FIFO whose reader goes away midway: the write fails (EPIPE)
# and the program asks to try again, instead of ending by SIGPIPE with the
# terminal left in raw mode on the alternate screen.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

cat="$E2E_TMP/cat"
e2e_make_catalogue "$cat" 3000  # 700 KB of descriptions, far more than a FIFO holds
mkfifo "$cat/PIPE.FIF"
# A reader that takes the first 100 bytes and leaves.
head -c 100 <"$cat/PIPE.FIF" >"$E2E_TMP/taken" 2>/dev/null &
e2e_start "$cat" "$GRIMWELL"
e2e_wait_main_menu
e2e_load_index 3000
e2e_type "MTA"
e2e_wait_for "»SPELL 0000016"
e2e_wait_main_menu
e2e_type "WDD"
e2e_wait_for "File name:"
e2e_type "PIPE.FIF"
e2e_send Enter
e2e_wait_for "Overwrite the file?"
e2e_type "Y"
e2e_wait_for "Printer device error. Try again?"
[ "$(wc -c <"$E2E_TMP/taken")" = 100 ] || e2e_fail "the reader did not get the first bytes"
e2e_type "N"
e2e_wait_gone "Try again?"
e2e_wait_for "Names           Descriptions"
e2e_send Escape Escape
e2e_wait_main_menu
e2e_quit
echo "PASS fifo_reader_gone"
