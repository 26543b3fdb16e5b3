#!/usr/bin/env bash
# Installs every Debian package the project needs. Quick when all is present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config clang-format lld
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev
  libsqlite3-dev libxlsxwriter-dev libsodium-dev libssl-dev zlib1g-dev libzstd-dev
  libicu-dev  # names compared as a person reads them (Unicode's folding and default-ignorable code points)
  libgtest-dev libgmock-dev libbenchmark-dev
  libpq-dev postgresql  # the PostgreSQL engine, and the throwaway server its tests run on
  libmdb3 mdbtools-dev  # the Jet engine, which reads old books
  qtkeychain-qt6-dev  # the desktop's secret store, for a remembered server password
  libcups2-dev  # a print queue's state and a job's answer, which Qt does not tell
  cups-daemon cups-client  # the throwaway print scheduler the print tests run against
  fonts-wqy-microhei adwaita-icon-theme libfontconfig-dev
  qt6-translations-l10n
  poppler-utils unzip xvfb
  lintian desktop-file-utils appstream xdotool  # the Debian package's checks and its installed start
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
