#!/usr/bin/env bash
# Runs every benchmark binary (each finds PDFium beside it in build/) and every
# benchmark script, from the repository root that the paths below start from.
set -euo pipefail
cd "$(dirname "$0")/.."
for b in build/*_bench; do
  [ -x "$b" ] || continue
  echo "== $b"
  "$b"
done
for s in bench/*.sh; do
  [ "$(basename "$s")" = run.sh ] && continue
  echo "== $s"
  bash "$s"
done
