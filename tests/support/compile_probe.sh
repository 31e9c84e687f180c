# The compile step of the tests that ask the compiler whether a small file
# compiles (the layers' include probes, the menu tables' hot letters).
# Sourced; sets work (a temporary folder, removed at exit) and provides:
#   compile_probe COMPILER INCLUDE_DIRS FILE
# which checks FILE's syntax as C++20 with the ;-separated include folders,
# leaves the compiler's messages in $work/out and sets compiled to yes or no.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
compile_probe() {
  local flags=(-std=c++20 -fsyntax-only) dirs dir
  IFS=';' read -ra dirs <<<"$2"
  for dir in "${dirs[@]}"; do [ -n "$dir" ] && flags+=("-I$dir"); done
  if "$1" "${flags[@]}" "$3" >"$work/out" 2>&1; then
    compiled=yes
  else
    compiled=no
  fi
}
