# Ctrl-Z from an interactive shell: the program stops with the terminal
# given back (the shell's modes, cursor shown, no alternate screen), and fg
# brings the screen back exactly as it was, the program answering keys.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

demo="$E2E_TMP/demo"
e2e_copy_demo "$demo"
e2e_start "$demo" /bin/bash --norc --noprofile -i

# A line for the shell, typed at once, then Enter.
e2e_shell_line "PS1='shell\$ '"
e2e_wait_for 'shell$'
e2e_shell_line "stty -g > $(printf '%q' "$E2E_TMP/shell.modes")"
e2e_shell_line "clear"
e2e_shell_line "$(printf '%q' "$GRIMWELL")"
e2e_wait_main_menu

# Something on the screen worth bringing back: the demo catalogue, a tag.
e2e_load_index 64
e2e_send Down Down Enter
e2e_wait_for "»Chill Cup"
before=$(e2e_marked_screen)

e2e_send C-z
e2e_wait_for "Stopped"
e2e_wait_for 'shell$'
flags=$(e2e_tmux display -p -t "$E2E_SESSION" 'cursor=#{cursor_flag} alternate=#{alternate_on}')
[ "$flags" = "cursor=1 alternate=0" ] || e2e_fail "while stopped the terminal is left as: $flags"
e2e_shell_line "stty -g > $(printf '%q' "$E2E_TMP/stopped.modes"); : > $(printf '%q' "$E2E_TMP/stopped.done")"
deadline=$((SECONDS + 10))
until [ -f "$E2E_TMP/stopped.done" ]; do
  ((SECONDS <= deadline)) || e2e_fail "the shell never ran stty"
  sleep 0.02
done
cmp -s "$E2E_TMP/shell.modes" "$E2E_TMP/stopped.modes" ||
  e2e_fail "while stopped the modes are not the shell's: $(cat "$E2E_TMP/stopped.modes")"

e2e_shell_line "fg"
e2e_wait_main_menu
e2e_wait_screen "$before"

# Still at work: the tag toggles back.
e2e_send Enter
e2e_wait_gone "»Chill Cup"
e2e_quit_to_shell
echo "PASS suspend"
