# The browser tests (tests/web/*.test.mjs) on the page that `make web` built,
# with the native program beside it; the pinned playwright-core is put in
# from package-lock.json first when it is not there as locked.
#   bash run.sh SOURCE_DIR GRIMWELL
set -euo pipefail
source_dir=$(realpath "${1:?the source directory}")
export GRIMWELL_NATIVE=$(realpath "${2:?the native grimwell}")
web="$source_dir/tests/web"
export GRIMWELL_WEB_SITE="$source_dir/build-web"
if [ ! -f "$GRIMWELL_WEB_SITE/grimwell.wasm" ]; then
  echo "the page is not built: make web builds build-web/" >&2
  exit 77
fi
command -v chromium >/dev/null || { echo "chromium is not installed (tools/install-deps web)" >&2; exit 77; }
bash "$web/modules.sh"
cd "$web"
exec node --test --test-concurrency=1 --test-reporter=tap ./*.test.mjs
