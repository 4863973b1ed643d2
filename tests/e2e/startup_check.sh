#!/usr/bin/env bash
# Start-up without a display: a clear message and exit code instead of a crash, and
# the log output's filter and colour switches, seen on the program's real output.
#   startup_check.sh <quorvane program>
set -uo pipefail
program="$1"
out="$(mktemp)"; err="$(mktemp)"
trap 'rm -f "$out" "$err"' EXIT
failures=0
check() {  # description, command status
  if [ "$2" -eq 0 ]; then echo "ok - $1"; else echo "not ok - $1"; failures=$((failures + 1)); fi
}
run() {  # env assignments...
  env -u DISPLAY -u WAYLAND_DISPLAY "$@" "$program" --data-dir="$(dirname "$out")/qv-startup-data" >"$out" 2>"$err"
  code=$?
}

run NO_COLOR=1 QUORVANE_LOG=
check "no display ends with exit code 101" "$([ "$code" -eq 101 ]; echo $?)"
grep -q "no display available" "$err"; check "no display is explained on standard error" $?
grep -q " INFO quorvane::app: starting quorvane 1.6.3" "$out"; check "an unset filter logs info" $?
! grep -q "DEBUG" "$out"; check "an unset filter hides debug" $?
! grep -q $'\x1b\[' "$out"; check "NO_COLOR=1 turns colour codes off" $?

run NO_COLOR= QUORVANE_LOG=debug
grep -q "DEBUG" "$out"; check "QUORVANE_LOG=debug shows debug records" $?
grep -q $'\x1b\[' "$out"; check "an empty NO_COLOR keeps colour codes" $?

run NO_COLOR=1 QUORVANE_LOG='quorvane=loud'
grep -q " INFO quorvane::app: starting" "$out"; check "an invalid filter falls back to info" $?
! grep -q "DEBUG" "$out"; check "an invalid filter hides debug" $?

run NO_COLOR=1 QUORVANE_LOG='quorvane::app=warn'
! grep -q "INFO" "$out"; check "a target directive filters that target" $?

rm -rf "$(dirname "$out")/qv-startup-data"
echo "$((10 - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
