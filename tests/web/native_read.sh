# The native program's side of a browser test of Read: grimwell in tmux on
# the test's catalogue, the index loaded, the first spell read and then the
# next ones, each screen copied out for the test to compare.
#   bash native_read.sh GRIMWELL SOURCE_DIR CATALOGUE OUT_DIR COUNT NAME...
# OUT_DIR/READ_1.TXT ...: the screen showing each spell NAME ("** NAME **").
source "$2/tests/e2e/lib.sh"
e2e_init "$1" "$2"
catalogue=${3:?the catalogue directory}
out=${4:?the directory for the screens}
count=${5:?how many spells the index has}
shift 5

cp -r "$catalogue" "$E2E_TMP/catalogue" || e2e_fail "cannot copy the catalogue"
e2e_start "$E2E_TMP/catalogue" "$GRIMWELL"
e2e_wait_main_menu
e2e_load_index "$count"
key=R
k=1
for name in "$@"; do
  e2e_type "$key"
  e2e_wait_for "** $name **"
  e2e_wait_for "Next spell          Next tagged spell          Back"
  e2e_screen > "$out/READ_$k.TXT"
  key=N
  k=$((k + 1))
done
e2e_type "B"
e2e_wait_main_menu
e2e_quit
