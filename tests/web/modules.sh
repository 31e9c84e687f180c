# The pinned playwright-core of tests/web, put in from package-lock.json when
# it is not there as locked (for the browser tests and the page's benchmark).
#   bash modules.sh
set -euo pipefail
web=$(dirname "$(realpath "$0")")
if ! cmp -s "$web/package-lock.json" "$web/node_modules/.grimwell-lock"; then
  (cd "$web" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$web/package-lock.json" "$web/node_modules/.grimwell-lock"
fi
