#!/usr/bin/env bash
# The package installed into a folder of its own (dpkg-deb -x), its program
# started with a fresh HOME from a folder it cannot write, on a virtual X
# display: the first start makes POS_CONFIG.ZQ and the demo set under
# $XDG_DATA_HOME and shows the login window; a second start finds the same
# files and changes none of them.
set -euo pipefail
deb="$1"
for tool in dpkg-deb Xvfb xdotool sha256sum; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool (scripts/setup.sh installs it)"; exit 1; }
done

work=$(mktemp -d)
xvfb=""
program=""
cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

dpkg-deb -x "$deb" "$work/root"
chmod -R a-w "$work/root" # as an installed program's folders are (root writes them anyway: the program must not)
touch "$work/installed"

export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/home/.config"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset WUYE_FOLDER
export QT_QPA_PLATFORM=xcb

# Xvfb writes its display's number into the pipe once it takes clients: the
# read ends then, or at once if Xvfb ends first.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
display=$(timeout 120 head -n 1 "$work/display" || true)
[ -n "$display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$display"
# The display must answer before the program is started on it: once a CI run
# found none there at the number Xvfb gave.
answered=""
for _ in $(seq 600); do
  if xdotool getdisplaygeometry >/dev/null 2>&1; then
    answered=yes
    break
  fi
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.2
done
[ -n "$answered" ] || { echo "display $DISPLAY does not answer"; cat "$work/xvfb.log"; exit 1; }

folder="$XDG_DATA_HOME/wuye"

# Starts the installed program and waits for its login window; the program ends after.
start_to_login() {
  "$work/root/usr/bin/wuye" >"$work/program.log" 2>&1 &
  program=$!
  local seen=""
  for _ in $(seq 600); do
    if xdotool search --onlyvisible --name '^系统登录$' >/dev/null 2>&1; then
      seen=yes
      break
    fi
    kill -0 "$program" 2>/dev/null || break
    sleep 0.2
  done
  if [ -z "$seen" ]; then
    echo "no login window; windows shown:"
    xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null || true
    echo "program output:"
    cat "$work/program.log"
    echo "Xvfb on $DISPLAY ($(kill -0 "$xvfb" 2>/dev/null && echo running || echo ended)):"
    cat "$work/xvfb.log"
    exit 1
  fi
  kill "$program"
  wait "$program" 2>/dev/null || true
  program=""
}

# Each file of the folder with its inode, size, time and contents.
folder_state() {
  (cd "$folder" && find . -type f -printf '%p %i %s %T@\n' | sort && find . -type f -exec sha256sum {} + | sort)
}

start_to_login
for file in POS_CONFIG.ZQ DEMO.ZQ; do
  [ -s "$folder/$file" ] || { echo "first start made no $folder/$file"; ls -la "$folder" || true; exit 1; }
done
first=$(folder_state)

start_to_login
second=$(folder_state)
if [ "$first" != "$second" ]; then
  echo "the second start changed the program folder:"
  diff <(echo "$first") <(echo "$second") || true
  exit 1
fi

written=$(find "$work/root" -newer "$work/installed")
if [ -n "$written" ]; then
  echo "written among the installed files:"
  echo "$written"
  exit 1
fi
echo "login window shown twice; the program folder $folder holds:"
ls -l "$folder"
