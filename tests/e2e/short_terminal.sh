# A terminal of 80x24, the size most terminals open at: the menu line on
# row 24 shows and works, with no notice over it. A terminal cut shorter
# says so; growing back to 80x24 brings the menu line back.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

demo="$E2E_TMP/demo"
e2e_copy_demo "$demo"
E2E_ROWS=24 e2e_start "$demo" "$GRIMWELL"

e2e_wait_main_menu
e2e_expect_row 24 "▒   File      Mark      Search    Read     Write     Purge     Tools     Bye"
e2e_marked_screen | grep -qF "smaller than" && e2e_fail "an 80x24 terminal shows the notice"

# The submenus show on the same row.
e2e_type "F"
e2e_wait_for "Load index    Save index    Credits    Back"
e2e_expect_row 24 "▒                 Load index"
e2e_type "L"
e2e_wait_for "LOAD: IDX file name"
e2e_type "spells"
e2e_send Enter
e2e_wait_for "64 spells loaded."
e2e_send Enter
e2e_wait_gone "spells loaded"
e2e_expect_row 24 "▒   File      Mark"

e2e_resize 80 20
e2e_wait_for "Terminal 80x20 is smaller than 80x25"
e2e_resize 80 24
e2e_wait_gone "smaller than"
e2e_expect_row 24 "▒   File      Mark"
e2e_expect_row 6 "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║ MAGE LIGHT"

e2e_quit
echo "PASS short_terminal"
