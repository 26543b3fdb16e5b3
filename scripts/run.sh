#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the demo account set.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
build_dir="${WY_BUILD_DIR:-build}"
# First run: POS_CONFIG.ZQ and the demo account set beside the program; existing files are kept.
"$build_dir/tools/schema_files/wy_schema_files" first-run "$build_dir/src/app"
exec "$build_dir/src/app/wuye" "$@"
