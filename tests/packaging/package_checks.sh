#!/usr/bin/env bash
# The package as Debian's tools see it: lintian finds no error or warning and
# no information tag beyond those the README names, the desktop entry and the
# AppStream metadata validate, the package depends on the libraries and the
# files the program loads, and the program holds no path of the folders it was
# built in.
#   package_checks.sh <package> <source folder> <build folder>
set -euo pipefail
deb="$1"
source_folder="$2"
build_folder="$3"
for tool in lintian desktop-file-validate appstreamcli dpkg-deb; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool (scripts/setup.sh installs it)"; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work"
failed=0

echo "== lintian"
lintian --fail-on error,warning --tag-display-limit 0 --info --pedantic "$deb" | tee "$work/lintian.txt" || failed=1
# The information and pedantic tags that stay, each named in the README with its reason: none.
kept_tags=()
while read -r tag; do
  [[ " ${kept_tags[*]} " == *" $tag "* ]] || { echo "lintian tag not accounted for in the README: $tag"; failed=1; }
done < <(sed -n 's/^[IP]: wuye[^:]*: \([^ ]*\).*/\1/p' "$work/lintian.txt" | sort -u)
for tag in ${kept_tags[@]+"${kept_tags[@]}"}; do
  grep -q "\`$tag\`" "$source_folder/README.md" || { echo "README names no reason for lintian tag $tag"; failed=1; }
done

echo "== build paths"
# A sanitizer build is never shipped, and its instrumentation records the
# absolute file names where no prefix map reaches (clang 14: the source
# locations and lambda type names of its reports).
if [ -n "${WY_SANITIZED_BUILD:-}" ]; then
  echo "not checked: a sanitizer build"
else
  for folder in "$source_folder" "$build_folder"; do
    if grep -aqF "$folder" "$work/usr/bin/wuye"; then
      echo "usr/bin/wuye holds the path $folder:"
      strings "$work/usr/bin/wuye" | grep -F "$folder" | head -5
      failed=1
    fi
  done
fi

echo "== desktop-file-validate"
desktop-file-validate "$work/usr/share/applications/wuye.desktop" || failed=1

echo "== appstreamcli validate"
# The component is named as its program and desktop entry are: the project has
# no domain of its own to name it by.
appstreamcli validate --no-net --override=cid-desktopapp-is-not-rdns=info \
  "$work/usr/share/metainfo/wuye.metainfo.xml" || failed=1

echo "== Depends"
depends=$(dpkg-deb -f "$deb" Depends)
echo "$depends"
# Computed by dpkg-shlibdeps, and typed where no library link shows the need.
for package in libqt6widgets6 libqt6printsupport6 libsqlite3-0 libxlsxwriter libsodium libmdb3 libcups2 libpq5 libssl3 \
  fonts-wqy-microhei adwaita-icon-theme; do
  grep -q "$package" <<<"$depends" || { echo "Depends lacks $package"; failed=1; }
done

echo "== files"
for file in usr/bin/wuye usr/share/icons/hicolor/scalable/apps/wuye.svg usr/share/icons/hicolor/48x48/apps/wuye.png \
  usr/share/man/man1/wuye.1.gz usr/share/doc/wuye/copyright usr/share/doc/wuye/changelog.gz; do
  [ -e "$work/$file" ] || { echo "missing $file"; failed=1; }
done
exit "$failed"
