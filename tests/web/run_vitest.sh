#!/usr/bin/env bash
# Runs the front end's unit tests (Vitest) in web/:
#   run_vitest.sh [web folder]
# Installs the locked packages first when node_modules is missing or older than the
# lock file, with the same marker and lock as the front-end build, so a build and a
# test run in another build tree never install over each other's node_modules.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
web="${1:-$here/../../web}"
cd "$web"
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "run_vitest.sh: Node.js and npm are needed for the front-end tests" >&2
  exit 1
fi
# shellcheck source=/dev/null
. "$here/../../scripts/web_packages.sh"
# Its lock stays held while the tests run: an install by a concurrent build would pull the
# packages out from under them.
node_modules/.bin/vitest run
