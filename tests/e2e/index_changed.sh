# The loaded index file changed by another process while the program runs:
# truncated, written in place while the program is stopped (Ctrl-Z), and
# saved over by the program itself. The program neither ends nor loses a
# spell: saved under another name, the catalogue is the index it loaded,
# byte for byte, and the other process is not kept waiting.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

dir="$E2E_TMP/catalogue"
e2e_make_catalogue "$dir" 3000
cp "$dir/SPELLS.IDX" "$E2E_TMP/loaded.idx"
e2e_start "$dir" /bin/bash --norc --noprofile -i

# Another process's command on the index; it must be done within 10 s:
# the program holds nothing of the file once it is loaded. Each command
# gets a second try.
change_index() {
  timeout 10 bash -c "$1" 2>/dev/null || timeout 10 bash -c "$1" ||
    e2e_fail "the other process could not change the index: $1"
}

# Saves the catalogue as NAME (a new file) and compares it with the index
# as it was loaded.
save_as() {
  e2e_type "FS"
  e2e_wait_for "SAVE: IDX file name"
  e2e_type "$1"
  e2e_send Enter
  e2e_wait_main_menu
  e2e_wait_gone "SAVE: IDX file name"
  cmp -s "$E2E_TMP/loaded.idx" "$dir/$1.IDX" ||
    e2e_fail "the catalogue saved as $1 is not the index loaded"
}

e2e_shell_line "PS1='shell\$ '"
e2e_wait_for 'shell$'
e2e_shell_line "clear"
e2e_shell_line "$(printf '%q' "$GRIMWELL")"
e2e_wait_main_menu
e2e_load_index 3000
index=$(printf '%q' "$dir/SPELLS.IDX")

# Truncated to nothing under the running program.
change_index "truncate -s 0 $index"
[ -s "$dir/SPELLS.IDX" ] && e2e_fail "the index was not truncated"
e2e_send Down Down
e2e_wait_for "SPELL 0000003"
save_as "FIRST"

# Loaded again, then written over in place while the program is stopped:
# the writer does not wait for it.
cp "$E2E_TMP/loaded.idx" "$dir/SPELLS.IDX"
e2e_type "FL"
e2e_wait_for "Old index data will be lost!"
e2e_type "Y"
e2e_wait_for "LOAD: IDX file name"
e2e_type "spells"
e2e_send Enter
e2e_wait_for "3000 spells loaded."
e2e_send Enter
e2e_wait_gone "spells loaded"
e2e_send C-z
e2e_wait_for "Stopped"
e2e_wait_for 'shell$'
timeout 5 bash -c "head -c 100000 /dev/zero | dd of=$index conv=notrunc status=none" ||
  e2e_fail "the writer waited for the stopped program"
e2e_shell_line "fg"
e2e_wait_main_menu
save_as "SECOND"

# Saved over its own file: the file takes the catalogue's bytes again.
e2e_type "FS"
e2e_wait_for "SAVE: IDX file name"
e2e_type "spells"
e2e_send Enter
e2e_wait_for "Overwrite old"
e2e_type "Y"
e2e_wait_main_menu
e2e_wait_gone "Overwrite old"
cmp -s "$E2E_TMP/loaded.idx" "$dir/SPELLS.IDX" ||
  e2e_fail "the catalogue saved over its own file is not the index loaded"
save_as "THIRD"

e2e_quit_to_shell
echo "PASS index_changed"
