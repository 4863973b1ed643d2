#!/usr/bin/env bash
# Runs the front end's unit tests (Vitest) in web/:
#   run_vitest.sh [web folder]
# Installs the locked packages first when node_modules is missing or older than the
# lock file, with the same marker and lock as the front-end build, so a build and a
# test run in another build tree never install over each other's node_modules.
set -euo pipefail
web="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../../web" && pwd)}"
cd "$web"
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "run_vitest.sh: Node.js and npm are needed for the front-end tests" >&2
  exit 1
fi
lock="${TMPDIR:-/tmp}/quorvane-web-$(printf %s "$PWD" | md5sum | cut -c1-12).lock"
exec 9>"$lock"
flock 9
if [ ! -f node_modules/.quorvane-installed ] || [ package-lock.json -nt node_modules/.quorvane-installed ]; then
  npm ci --no-audit --no-fund --loglevel=error
  touch node_modules/.quorvane-installed
fi
# Held while the tests run: an install by a concurrent build would pull the
# packages out from under them.
node_modules/.bin/vitest run
