#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test beside a throwaway PostgreSQL server; ends with CTest's
# summary.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
scripts=$PWD/scripts
cd "${WY_BUILD_DIR:-build}"
bash "$scripts/pg_test_server.sh" ctest --output-on-failure --parallel "$(nproc)" --timeout 600 --label-exclude long
