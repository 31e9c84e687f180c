# A newcomer's first run on the demo catalogue: load the index, move, tag,
# read a spell, break with Ctrl-C, save, and quit with Y. The program ends
# with exit code 0 and leaves the terminal as it found it.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

demo="$E2E_TMP/demo"
e2e_copy_demo "$demo"
rm -f "$demo/PRINTER.OUT"
e2e_start "$demo" "$GRIMWELL"

e2e_wait_main_menu

# Load the demo index.
e2e_load_index 64
e2e_expect_row 6 "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║ MAGE LIGHT"

# Move down twice and tag: the marks show around the third spell.
e2e_send Down Down Enter
e2e_wait_for "»Chill Cup"

# Ctrl-C rings the bell and the program goes on.
before=$(e2e_bells)
e2e_send C-c
e2e_wait_bells "$before"
e2e_wait_for "»Chill Cup"

# Read the highlighted spell: its formatted title, centred, in the reader.
e2e_type "R"
e2e_wait_for "** Chill Cup **"
e2e_wait_for "Next spell          Next tagged spell          Back"
e2e_type "N"
e2e_wait_for "** Phantom Tune **"
e2e_type "B"
e2e_wait_gone "Phantom Tune **"
e2e_wait_main_menu

# Save under a new name; the file holds the 64 records.
e2e_type "F"
e2e_type "S"
e2e_wait_for "SAVE: IDX file name"
e2e_type "mine"
e2e_send Enter
e2e_wait_main_menu
[ "$(stat -c %s "$demo/MINE.IDX")" = $((64 * 72)) ] || e2e_fail "MINE.IDX is not 64 records"
cmp -s "$demo/MINE.IDX" "$demo/SPELLS.IDX" || e2e_fail "the saved index differs from the loaded one"

# Bye asks while spells are loaded; N goes back, Y quits.
e2e_type "B"
e2e_wait_for "Quit program?"
e2e_type "N"
e2e_wait_gone "Quit program?"
e2e_quit
echo "PASS demo_tour"
