# The native program's side of a browser test: grimwell in tmux on a copy of
# the demo catalogue, the same steps the page is given, and the files it
# writes copied out for the test to compare.
#   bash native_session.sh GRIMWELL SOURCE_DIR OUT_DIR KEYWORD
# OUT_DIR/GREP.TXT: the names of the spells the grep of KEYWORD tagged;
# OUT_DIR/ALL.TXT: the names of every spell, all tagged.
source "$2/tests/e2e/lib.sh"
e2e_init "$1" "$2"
out=${3:?the directory for the files}
keyword=${4:?the keyword}

demo="$E2E_TMP/demo"
e2e_copy_demo "$demo"
e2e_start "$demo" "$GRIMWELL"
e2e_wait_main_menu
e2e_load_index 64

write_names() {
  e2e_type "W"
  e2e_wait_for "Disk"
  e2e_type "D"
  e2e_wait_for "Names"
  e2e_type "N"
  e2e_wait_for "File name:"
  e2e_type "$1"
  e2e_send Enter
  e2e_wait_for "Done."
  e2e_send Enter
  e2e_wait_gone "Done."
}

e2e_type "T"
e2e_wait_for "Grep"
e2e_type "G"
e2e_wait_for "Type the keywords separated by commas"
e2e_type "$keyword"
e2e_send Enter
e2e_wait_gone "Type the keywords separated by commas"
e2e_wait_main_menu
write_names GREP.TXT

e2e_type "M"
e2e_wait_for "ACTION :"
e2e_type "T"
e2e_wait_for "SUBJECT :"
e2e_type "A"
e2e_wait_gone "SUBJECT :"
e2e_wait_main_menu
write_names ALL.TXT

cp "$demo/GREP.TXT" "$demo/ALL.TXT" "$out/" || e2e_fail "cannot copy the files out"
e2e_quit
