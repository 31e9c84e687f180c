# tools/install-deps on a machine of our own making: dpkg-query, apt-get and
# id are fakes on PATH over a list of installed packages, so what the script
# finds missing, asks for and installs is seen exactly.
#   bash install_deps.sh SOURCE_DIR
set -uo pipefail
script="$(realpath "${1:?the source directory}")/tools/install-deps"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/grimwell-deps.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAIL (install_deps): $*" >&2
  failures=$((failures + 1))
}

bin="$tmp/bin"
mkdir -p "$bin"
# dpkg-query -W -f='${Status}' PKG, as dpkg answers it: the state of a known
# package, or an error for one it has never seen.
cat > "$bin/dpkg-query" <<'FAKE'
#!/bin/bash
pkg=${!#}
line=$(grep "^$pkg " "$FAKE_DB" | tail -n 1)  # the newest state
if [ -z "$line" ]; then
  echo "dpkg-query: no packages found matching $pkg" >&2
  exit 1
fi
printf '%s' "${line#* }"
FAKE
# apt-get notes each call; install marks the packages installed, except
# those listed in $FAKE_BROKEN.
cat > "$bin/apt-get" <<'FAKE'
#!/bin/bash
echo "$*" >> "$FAKE_LOG"
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  [ "${args[i]}" = install ] && break
done
[ "${args[i]:-}" = install ] || exit 0
for pkg in "${args[@]:i+1}"; do
  [[ $pkg == -* ]] && continue
  grep -qx "$pkg" "$FAKE_BROKEN" 2>/dev/null && continue
  echo "$pkg install ok installed" >> "$FAKE_DB"
done
FAKE
cat > "$bin/id" <<'FAKE'
#!/bin/bash
[ "$1" = -u ] && echo "$FAKE_UID"
FAKE
chmod +x "$bin"/*

# A new machine of this kind: the compilers and tmux, a package removed but
# for its configuration files, and none of the -dev packages.
fresh() {
  {
    for pkg in g++ cmake make ninja-build tmux clang file; do echo "$pkg install ok installed"; done
    echo "libsdl2-dev deinstall ok config-files"
  } > "$tmp/db"
  : > "$tmp/log"
  : > "$tmp/broken"
}

run() {  # run UID ARGS... -> $out, $err, $status
  PATH="$bin:$PATH" FAKE_DB="$tmp/db" FAKE_LOG="$tmp/log" FAKE_BROKEN="$tmp/broken" FAKE_UID=$1 \
    bash "$script" "${@:2}" > "$tmp/out" 2> "$tmp/err"
  status=$?
  out=$(cat "$tmp/out")
  err=$(cat "$tmp/err")
}

words() {  # the lines of $1 as one line of words
  tr '\n' ' ' <<< "$1" | sed 's/ *$//'
}

expect() {  # expect WHAT ACTUAL EXPECTED
  [ "$2" = "$3" ] || fail "$1: got '$2', expected '$3'"
}

# What each group finds missing on the new machine: the run group only the
# libraries of the build, vga adds SDL2 (removed, so missing), the others
# more, never a package that is there, each named once.
fresh
run 0 --missing run
expect "run: status" "$status" 0
expect "run: missing" "$(words "$out")" "libncurses-dev nlohmann-json3-dev"
run 0 --missing vga
expect "vga: missing" "$(words "$out")" "libncurses-dev nlohmann-json3-dev libsdl2-dev"
run 0 --missing run vga
expect "run vga: missing" "$(words "$out")" "libncurses-dev nlohmann-json3-dev libsdl2-dev"
run 0 --missing package
expect "package: missing" "$(words "$out")" "libncurses-dev nlohmann-json3-dev libsdl2-dev dpkg-dev"
run 0 --missing test
test_missing=$out
for pkg in libncurses-dev nlohmann-json3-dev libsdl2-dev dpkg-dev libgtest-dev libgmock-dev \
  libbenchmark-dev ncurses-term libclang-rt-14-dev; do
  grep -qx "$pkg" <<< "$test_missing" || fail "test: $pkg is not among the missing"
done
for pkg in g++ cmake make ninja-build tmux clang file; do
  grep -qx "$pkg" <<< "$test_missing" && fail "test: $pkg is installed, yet named missing"
done
[ -z "$(sort <<< "$test_missing" | uniq -d)" ] || fail "test: a package named twice"
[ -s "$tmp/log" ] && fail "--missing called apt-get: $(cat "$tmp/log")"

# Not root: the one sudo line on standard output, the reason on standard
# error, status 1, and apt-get never run.
fresh
run 1000 vga
expect "user: status" "$status" 1
expect "user: output" "$out" "sudo apt-get install libncurses-dev nlohmann-json3-dev libsdl2-dev"
grep -q "needs these Debian packages" <<< "$err" || fail "user: no reason given: $err"
[ -s "$tmp/log" ] && fail "user: apt-get was run: $(cat "$tmp/log")"

# Root: one update, then one install of exactly what is missing; a second
# run finds everything and runs nothing.
fresh
run 0 test
expect "root: status" "$status" 0
expect "root: apt-get calls" "$(wc -l < "$tmp/log")" 2
sed -n 1p "$tmp/log" | grep -q ' update' || fail "root: the first call is not update: $(cat "$tmp/log")"
installed_now=$(sed -n 2p "$tmp/log" | sed 's/.* install -y -q --no-install-recommends //')
expect "root: installed" "$installed_now" "$(words "$test_missing")"
: > "$tmp/log"
run 0 test
expect "root again: status" "$status" 0
expect "root again: output" "$out$err" ""
[ -s "$tmp/log" ] && fail "root again: apt-get was run: $(cat "$tmp/log")"

# Root, nothing missing: not even an update. Root, a package apt-get did not
# install: a failure that names it.
run 1000 run
expect "user, nothing missing: status" "$status" 0
fresh
echo nlohmann-json3-dev > "$tmp/broken"
run 0 run
expect "broken: status" "$status" 1
grep -q "still not installed: nlohmann-json3-dev" <<< "$err" || fail "broken: $err"

# Bad usage: status 2 and the usage line.
for args in "" "nothing" "--frobnicate run"; do
  # shellcheck disable=SC2086
  run 0 $args
  expect "usage '$args': status" "$status" 2
  grep -q "^usage: install-deps" <<< "$err" || fail "usage '$args': $err"
done

((failures == 0)) || exit 1
echo "PASS install_deps"
