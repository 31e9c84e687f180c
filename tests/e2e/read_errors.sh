# A spell text file whose reads fail with an I/O error (LEV_3.TXT a link to
# the process's own memory, unreadable at address 0): the grep and Write
# report it as a file that cannot be opened, the program goes on with its
# catalogue whole (saved again, it is the index loaded), and it ends in the
# orderly way with exit code 0.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

demo="$E2E_TMP/demo"
e2e_copy_demo "$demo"
rm "$demo/LEV_3.TXT"
ln -s /proc/self/mem "$demo/LEV_3.TXT"

e2e_start "$demo" "$GRIMWELL"
e2e_wait_main_menu
e2e_load_index 64

# The grep meets the unreadable file.
e2e_type "TG"
e2e_wait_for "Type the keywords separated by commas"
e2e_type "level"
e2e_send Enter
e2e_wait_for "Error reading spell file."
e2e_send Enter
e2e_wait_gone "Error reading spell file."

# Every spell to a file: the description run stops at the first spell of
# the unreadable file.
e2e_type "MTA"
e2e_type "WDD"
e2e_wait_for "File name:"
e2e_type "out.txt"
e2e_send Enter
e2e_wait_for "Error reading description."
e2e_send Enter
e2e_wait_gone "Error reading description."
[ -s "$demo/OUT.TXT" ] || e2e_fail "nothing was written before the unreadable spell"

# The catalogue is whole.
e2e_type "FS"
e2e_wait_for "SAVE: IDX file name"
e2e_type "again"
e2e_send Enter
e2e_wait_main_menu
cmp -s "$demo/SPELLS.IDX" "$demo/AGAIN.IDX" || e2e_fail "the saved catalogue differs from the one loaded"

e2e_quit
echo "PASS read_errors"
