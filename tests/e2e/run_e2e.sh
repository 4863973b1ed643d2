#!/usr/bin/env bash
# Runs end-to-end tests headless:
#   run_e2e.sh <quorvane program> <invoice generator> <drag helper> [test file...]
# (test files are taken relative to this folder; shell.test.mjs when none is named)
# Installs the locked npm packages when needed, starts Xvfb and WebKitWebDriver on
# free numbers, runs the tests with node's test runner, and stops what it started.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
program="$(realpath "$1")"
generator="$(realpath "$2")"
dragger="$(realpath "$3")"
shift 3
tests=()
for name in "${@:-shell.test.mjs}"; do tests+=("$here/$name"); done

for tool in Xvfb WebKitWebDriver node npm; do
  command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (run scripts/setup.sh)" >&2; exit 1; }
done

(
  cd "$here"
  exec 9>"${TMPDIR:-/tmp}/quorvane-e2e-npm.lock"
  flock 9
  if [ ! -f node_modules/.quorvane-installed ] || [ package-lock.json -nt node_modules/.quorvane-installed ]; then
    npm ci --no-audit --no-fund --loglevel=error
    touch node_modules/.quorvane-installed
  fi
)

work="$(mktemp -d "${TMPDIR:-/tmp}/quorvane-e2e.XXXXXX")"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# A free display number: Xvfb writes the one it took to the descriptor.
exec 8<> <(:)
Xvfb -displayfd 8 -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 20 display <&8 || { echo "e2e: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$display"
unset WAYLAND_DISPLAY

export NO_COLOR=1
port="$(node -e 'const s=require("net").createServer();s.listen(0,"127.0.0.1",()=>{console.log(s.address().port);s.close();})')"
# The driver, and so every program it starts, runs in an empty folder of its own, as
# from a launcher: nothing may reach the program through its working folder (PDFium
# lies beside it in the build folder).
mkdir "$work/cwd"
(cd "$work/cwd" && exec WebKitWebDriver --port="$port" >"$work/driver.log" 2>&1) &
pids+=($!)
for _ in $(seq 1 100); do
  if node -e 'require("http").get(process.argv[1],r=>process.exit(r.statusCode===200?0:1)).on("error",()=>process.exit(1))' \
       "http://127.0.0.1:$port/status"; then break; fi
  sleep 0.1
done

# Screenshots of the states the tests pass through land beside the program.
export QV_E2E_SCREENS="$(dirname "$program")/e2e-screens"
export QV_E2E_PROGRAM="$program" QV_E2E_GENERATOR="$generator" QV_E2E_DRAG="$dragger" QV_E2E_WORK="$work" QV_E2E_DRIVER="http://127.0.0.1:$port"
status=0
node --test --test-concurrency=1 --test-timeout="${QV_E2E_TIMEOUT_MS:-540000}" "${tests[@]}" || status=$?
if [ "$status" -ne 0 ]; then
  echo "---- WebKitWebDriver log" >&2
  tail -n 50 "$work/driver.log" >&2 || true
fi
exit "$status"
