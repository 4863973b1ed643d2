#!/usr/bin/env bash
# Builds the front end into a folder of the build tree:
#   build_web.sh <web folder> <output folder>
# Installs the locked packages first when node_modules is missing or older than the
# lock file. Builds of several build trees may run at once: a lock keeps them apart.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
web="$1"
out="$2"
cd "$web"
major="$(node -p 'process.versions.node.split(".")[0]')"
if [ "$major" -lt 20 ]; then
  echo "build_web.sh: the front end needs Node.js 20.19 or newer, found $(node --version)" >&2
  exit 1
fi
# shellcheck source=/dev/null
. "$here/../../../scripts/web_packages.sh"
node_modules/.bin/tsc --noEmit -p .
node_modules/.bin/vite build --logLevel warn --outDir "$out" --emptyOutDir
