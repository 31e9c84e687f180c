# The terminal backend on a real terminal: the tryout tool draws boxes and
# code page 437 characters, echoes decoded keys, follows resizes, counts
# breaks and leaves the terminal as it found it when Esc ends it.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

tryout="$(dirname "$GRIMWELL")/terminal_tryout"
# The tryout redraws every 50 ms, and so never blocks in a key wait: each
# key is waited for by what it shows.
E2E_KEY_WAIT=no
e2e_start "$E2E_TMP" "$tryout"

e2e_wait_for "Terminal tryout"
# The double box with its title, and characters from the upper half.
e2e_expect_row 3 "▒╔═══════════╡Code page 437╞═══════════╗▒┌────────────┤Low codes├"
e2e_expect_row 8 "▒║ C0  └ ┴ ┬ ├ ─ ┼ ╞ ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧ ║"
e2e_wait_for "Colour: 256  Terminal: 80x25"

# Decoded keys: a two-code key, a function key, a typed accent, Backspace.
e2e_send Up
e2e_wait_for "Last key: 00 48  (Up)"
e2e_send F1
e2e_wait_for "Last key: 00 3B  (F1)"
e2e_type "é"
e2e_wait_for "Last key: 82 00"
e2e_send BSpace
e2e_wait_for "Last key: 08 00  (Backspace)"
e2e_send C-y
e2e_wait_for "Last key: 19 00  (Ctrl-Y)"

# The mouse: an SGR report in cells of the screen, no key.
e2e_tmux send-keys -t "$E2E_SESSION" -H 1b 5b 3c 30 3b 31 32 3b 35 4d || e2e_fail "cannot send a report"
e2e_wait_for "Mouse: left press 12,5"
e2e_wait_for "Last key: 19 00  (Ctrl-Y)"

# Ctrl-C is a break, not a key.
e2e_send C-c
e2e_wait_for "Breaks: 1"
e2e_wait_for "Last key: 19 00  (Ctrl-Y)"

# A larger terminal shows the screen centred; a smaller one what fits.
e2e_resize 100 30
e2e_wait_for "Terminal: 100x30"
e2e_expect_row 3 "           Terminal tryout"
e2e_expect_row 5 "          ▒╔═══"
e2e_resize 70 20
e2e_wait_for "Terminal 70x20 is smaller than 80x25"
e2e_expect_row 3 "▒╔═══"
e2e_resize 80 25
e2e_wait_for "Terminal: 80x25"
e2e_wait_gone "smaller than"

e2e_send Escape
e2e_wait_exit 10
e2e_expect_exit 0
e2e_expect_restored
echo "PASS terminal_tryout"
