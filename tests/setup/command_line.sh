# The command lines of the installed programs, each run for real: what goes
# to standard output and standard error, and the exit status.
#   bash command_line.sh SOURCE_DIR VERSION PROGRAM...
# The first PROGRAM is grimwell; grimwell-vga and the grimwell-* tools follow.
source "$(dirname "$0")/../e2e/lib.sh"
e2e_init "$3" "$1"
version=$2
shift 2
failures=0
check_fail() {
  echo "FAIL (command_line): $*" >&2
  failures=$((failures + 1))
}

run() {  # run PROGRAM ARGS... -> $out, $err, $status
  "$@" > "$E2E_TMP/out" 2> "$E2E_TMP/err" < /dev/null
  status=$?
  out=$(cat "$E2E_TMP/out")
  err=$(cat "$E2E_TMP/err")
}

# expect_run WHAT STATUS STREAM: the status, and output on STREAM alone
# (out or err).
expect_run() {
  [ "$status" = "$2" ] || check_fail "$1: exit status $status, expected $2"
  if [ "$3" = out ]; then
    [ -n "$out" ] || check_fail "$1: nothing on standard output"
    [ -z "$err" ] || check_fail "$1: standard error has: $err"
  else
    [ -n "$err" ] || check_fail "$1: nothing on standard error"
    [ -z "$out" ] || check_fail "$1: standard output has: $out"
  fi
}

# Every program: help and version (with the licence) on standard output
# with status 0; an unknown option, short or long, a message naming it and
# the usage on standard error with status 2.
for program in "$@"; do
  name=$(basename "$program")
  for option in -h --help; do
    run "$program" "$option"
    expect_run "$name $option" 0 out
    grep -qi "^usage: $name " <<< "$out" || check_fail "$name $option: no usage line: $out"
  done
  for option in -V --version; do
    run "$program" "$option"
    expect_run "$name $option" 0 out
    [ "$(head -n 1 <<< "$out")" = "$name $version" ] ||
      check_fail "$name $option: '$(head -n 1 <<< "$out")', expected '$name $version'"
    grep -q "^License MIT" <<< "$out" || check_fail "$name $option: the licence is not named: $out"
  done
  for option in --no-such-option -Z -Zq; do
    run "$program" "$option"
    expect_run "$name $option" 2 err
    # In a group of short options, the first unknown one is named at least.
    named=${option#-}
    [ "$option" = -Zq ] && named=Z
    grep -qF -- "$named" <<< "$(head -n 1 <<< "$err")" ||
      check_fail "$name $option: the message does not name the option: $err"
    grep -qi "^usage: $name " <<< "$err" || check_fail "$name $option: no usage: $err"
  done
done

# grimwell and grimwell-vga: a DIR that cannot be entered is named on
# standard error with status 2, before any terminal or window is opened (no
# display is needed for these); a second operand is a usage error.
mkdir "$E2E_TMP/catalogue"
: > "$E2E_TMP/plain-file"
for program in "$@"; do
  name=$(basename "$program")
  [[ $name == grimwell || $name == grimwell-vga ]] || continue
  run "$program" "$E2E_TMP/no-such-dir"
  expect_run "$name missing DIR" 2 err
  grep -qF "$E2E_TMP/no-such-dir" <<< "$err" || check_fail "$name missing DIR: not named: $err"
  grep -qF "No such file or directory" <<< "$err" || check_fail "$name missing DIR: $err"
  run "$program" "$E2E_TMP/plain-file"
  expect_run "$name DIR a file" 2 err
  grep -qF "$E2E_TMP/plain-file: Not a directory" <<< "$err" ||
    grep -qF "'$E2E_TMP/plain-file': Not a directory" <<< "$err" ||
    check_fail "$name DIR a file: $err"
  run "$program" "$E2E_TMP/catalogue" "$E2E_TMP/catalogue"
  expect_run "$name two DIRs" 2 err
  grep -qi "^usage: $name " <<< "$err" || check_fail "$name two DIRs: no usage: $err"
  run "$program" --home-catalogue "$E2E_TMP/catalogue"
  expect_run "$name --home-catalogue DIR" 2 err
  grep -qF -- "--home-catalogue takes no DIR" <<< "$err" || check_fail "$name --home-catalogue DIR: $err"
  # The build tree has no installed demo beside it to copy: said, nothing
  # made in the home directory, status 1.
  mkdir -p "$E2E_TMP/home"
  HOME="$E2E_TMP/home" run "$program" --home-catalogue
  expect_run "$name --home-catalogue without a demo" 1 err
  grep -qF "no demo catalogue at '$(dirname "$(dirname "$(realpath "$program")")")/share/grimwell/demo'" <<< "$err" ||
    check_fail "$name --home-catalogue without a demo: $err"
  [ -z "$(ls -A "$E2E_TMP/home")" ] || check_fail "$name --home-catalogue left: $(ls -A "$E2E_TMP/home")"
done

# In a terminal: the missing DIR's message is all that shows, and the
# terminal is left exactly as it was (no alternate screen, same modes).
E2E_COLS=200 e2e_start "$E2E_TMP" "$GRIMWELL" "$E2E_TMP/no-such-dir"
e2e_wait_exit 10
e2e_expect_exit 2
e2e_expect_restored
[ "$(e2e_screen | grep -v '^$' | head -n 1)" = \
  "grimwell: cannot enter the catalogue directory '$E2E_TMP/no-such-dir': No such file or directory" ] ||
  e2e_fail "the terminal shows: $(e2e_screen | grep -v '^$')"

((failures == 0)) || exit 1
echo "PASS command_line"
