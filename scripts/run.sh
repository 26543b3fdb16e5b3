#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the demo account set.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
exec "${WY_BUILD_DIR:-build}/src/app/wuye" "$@"
