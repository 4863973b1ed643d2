#!/usr/bin/env bash
# The page's speed in the real window under Xvfb (see page_bench.mjs); needs a build.
set -euo pipefail
cd "$(dirname "$0")/.."
QV_E2E_TIMEOUT_MS=3600000 exec bash tests/e2e/run_e2e.sh build/quorvane build/tests/e2e/qv_e2e_make_invoices build/tests/e2e/qv_e2e_drag \
  ../../bench/page_bench.mjs
