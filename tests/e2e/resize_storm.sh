# A storm of resizes, many in a second, through sizes larger and smaller
# than 80x25: the program survives, shows the whole 80x25 screen again once
# the terminal is large enough (centred when larger), answers keys, and
# leaves the terminal as it found it.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

demo="$E2E_TMP/demo"
e2e_copy_demo "$demo"
e2e_start "$demo" "$GRIMWELL"
e2e_wait_main_menu
e2e_load_index 64
e2e_send Down Down Enter
e2e_wait_for "»Chill Cup"
before=$(e2e_marked_screen)

sizes=(100x30 60x20 120x40 81x26 40x10 80x25 132x50 79x24 90x28 20x5 200x60 80x25)
# One resize after another, none waited for.
for round in 1 2 3; do
  for size in "${sizes[@]}"; do
    e2e_tmux resize-window -t "$E2E_SESSION" -x "${size%x*}" -y "${size#*x}" || e2e_fail "cannot resize"
  done
done

# Back at 80x25: the screen exactly as before the storm.
e2e_resize 80 25
e2e_wait_screen "$before"

# Larger: the same 25 rows, side by side, somewhere in the middle.
e2e_resize 100 31
big=$(e2e_marked_screen)
first=$(printf '%s\n' "$before" | head -1)
top=$(printf '%s\n' "$big" | grep -nF -- "$first" | head -1 | cut -d: -f1)
[ -n "$top" ] || e2e_fail "at 100x31 the first row is nowhere"
((top > 1 && top + 24 < 31)) || e2e_fail "at 100x31 the screen is not centred (top row $top)"
for ((i = 1; i <= 25; i++)); do
  want=$(printf '%s\n' "$before" | sed -n "${i}p")
  got=$(printf '%s\n' "$big" | sed -n "$((top + i - 1))p")
  [[ "$got" == *"$want"* ]] || e2e_fail "at 100x31 row $i is '$got', expected it to hold '$want'"
done

# Still at work: the tag toggles back; then quit.
e2e_resize 80 25
e2e_send Enter
e2e_wait_gone "»Chill Cup"
e2e_quit
echo "PASS resize_storm"
