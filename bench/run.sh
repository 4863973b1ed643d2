#!/usr/bin/env bash
# Runs every benchmark binary from the repository root (so PDFium is found in pdfium/).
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
