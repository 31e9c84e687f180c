# The mouse in a real terminal: raw SGR and X10 reports, sent as the
# terminal would send them, choose menu items, move the bar and tag spells;
# in the file name prompt they type nothing. The screen stands centred in a
# 100x30 terminal, and clicks are taken relative to it. Reporting (buttons
# only, SGR) is on while the program runs and off after Bye, and SPELL.INI's
# MOUSE=NO leaves it off from the start.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

demo="$E2E_TMP/demo"
e2e_copy_demo "$demo"

# The 80x25 screen's top left cell in the 100x30 terminal.
left=10
top=2

# Bytes as the terminal would send them.
raw() {
  # shellcheck disable=SC2046
  e2e_send_raw $(printf '%s' "$1" | od -An -tx1)
}
# A click on a cell of the screen (1-based), as an SGR press and release.
click() {
  local x=$(($1 + left)) y=$(($2 + top))
  raw $'\e'"[<0;$x;${y}M"
  raw $'\e'"[<0;$x;${y}m"
}
# The same as X10 reports: the button, column and row each 32 more, the
# release naming no button.
x10_hex() {
  local x y
  x=$(printf '%02x' $(($1 + left + 32)))
  y=$(printf '%02x' $(($2 + top + 32)))
  echo 1b 5b 4d 20 "$x" "$y" 1b 5b 4d 23 "$x" "$y"
}
click_x10() {
  # shellcheck disable=SC2046
  e2e_send_raw $(x10_hex "$1" "$2")
}
# Two clicks in one write: a double click however busy the machine is.
double_click_x10() {
  # shellcheck disable=SC2046
  e2e_send_raw $(x10_hex "$1" "$2") $(x10_hex "$1" "$2")
}
wheel_down() {
  raw $'\e'"[<65;$(($1 + left));$(($2 + top))M"
}
mouse_flags() {
  e2e_tmux display -p -t "$E2E_SESSION" \
    'standard=#{mouse_standard_flag} button=#{mouse_button_flag} all=#{mouse_all_flag} sgr=#{mouse_sgr_flag}'
}

E2E_COLS=100 E2E_ROWS=30 e2e_start "$demo" "$GRIMWELL"
e2e_wait_main_menu
flags=$(mouse_flags)
[ "$flags" = "standard=1 button=0 all=0 sgr=1" ] || e2e_fail "mouse reporting while running: $flags"

# A click left of the screen, on the bar's row, does nothing; then File by
# a click on the item, and Load index.
raw $'\e'"[<0;5;$((24 + top))M"$'\e'"[<0;5;$((24 + top))m"
e2e_marked_screen | grep -qF "Load index" && e2e_fail "a click off the screen chose File"
click 6 24
e2e_wait_for "Load index    Save index    Credits    Back"
click 24 24
e2e_wait_for "LOAD: IDX file name"
# In the prompt the mouse types nothing, not even the bar's letters.
click 19 24
click_x10 40 13
wheel_down 40 13
e2e_type "spells"
e2e_wait_for "SPELLS"
e2e_marked_screen | grep -qF "║ SPELLS▒" || e2e_fail "the prompt holds more than was typed"
e2e_send Enter
e2e_wait_for "64 spells loaded."
e2e_send Enter
e2e_wait_gone "spells loaded"

# A click brings the bar to Phantom Tune (row 9): Enter tags it.
click 30 9
e2e_send Enter
e2e_wait_for "»Phantom Tune"
# A notch of the wheel: three rows down, on Friendly Word.
wheel_down 30 9
e2e_send Enter
e2e_wait_for "»Friendly Word"
# A double click, in the X10 form, switches the tag of Chill Cup (row 8).
double_click_x10 30 8
e2e_wait_for "»Chill Cup"

# The Tools submenu and Back, by clicks.
click 66 24
e2e_wait_for "Grep     Write book     Sort     Back"
click 56 24
e2e_wait_main_menu

click 75 24
e2e_wait_for "Quit program?"
click 40 12
e2e_marked_screen | grep -qF "Quit program?" || e2e_fail "a click answered the question"
e2e_type "Y"
e2e_wait_exit 10
e2e_expect_exit 0
e2e_expect_restored
flags=$(mouse_flags)
[ "$flags" = "standard=0 button=0 all=0 sgr=0" ] || e2e_fail "mouse reporting left on: $flags"

# MOUSE=NO: reporting never comes on, and reports typed anyway are dropped
# whole: no menu opens, nothing arrives as keys.
e2e_stop
printf 'MOUSE=NO\r\n' >> "$demo/SPELL.INI"
left=0
top=0
e2e_start "$demo" "$GRIMWELL"
e2e_wait_main_menu
flags=$(mouse_flags)
[ "$flags" = "standard=0 button=0 all=0 sgr=0" ] || e2e_fail "reporting on with MOUSE=NO: $flags"
# Read as keys, the SGR report would hold M (Mark) and the X10 one F (its
# column byte, 38 + 32).
click 6 24
click_x10 38 24
e2e_marked_screen | grep -qE "Load index|ACTION" && e2e_fail "a report did something with MOUSE=NO"
e2e_type "F"
e2e_wait_for "Load index    Save index    Credits    Back"
e2e_type "B"
e2e_wait_main_menu
e2e_type "B"  # nothing loaded: Bye asks nothing
e2e_wait_exit 10
e2e_expect_exit 0
e2e_expect_restored
echo "PASS mouse"
