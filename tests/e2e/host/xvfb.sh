# shellcheck shell=bash
# Shell helpers to run the desktop app on a private virtual display. Source this file, then either
# call run_on_virtual_display, which does the whole round trip, or start_virtual_display and end it
# with stop_virtual_display (or the caller's EXIT trap).

# start_virtual_display WORKDIR: starts Xvfb 1920x1080x24 on a free display and exports DISPLAY.
start_virtual_display() {
  local workdir=$1
  local number_file="$workdir/display-number"
  : >"$number_file"
  # -displayfd makes the server pick a free display number and write it to fd 3 when ready.
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset \
    3>"$number_file" >"$workdir/xvfb.log" 2>&1 &
  XVFB_PID=$!
  local tries=0
  while [ ! -s "$number_file" ]; do
    if ! kill -0 "$XVFB_PID" 2>/dev/null; then
      echo "Xvfb did not start:" >&2
      cat "$workdir/xvfb.log" >&2
      return 1
    fi
    tries=$((tries + 1))
    if [ "$tries" -gt 200 ]; then
      echo "Xvfb gave no display number within 20 s" >&2
      return 1
    fi
    sleep 0.1
  done
  DISPLAY=":$(tr -d '[:space:]' <"$number_file")"
  export DISPLAY
  unset WAYLAND_DISPLAY
  export GDK_BACKEND=x11
}

stop_virtual_display() {
  if [ -n "${XVFB_PID:-}" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
  XVFB_PID=
}

# stop_process_group PGID: TERM, a short grace, then KILL for whatever is left of the group.
stop_process_group() {
  local pgid=$1
  kill -TERM -- "-$pgid" 2>/dev/null || return 0
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    kill -0 -- "-$pgid" 2>/dev/null || return 0
    sleep 0.3
  done
  kill -KILL -- "-$pgid" 2>/dev/null || true
}

# require_tools TOOL...: fails with the apt package to install for the first missing tool.
require_tools() {
  local tool package
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 && continue
    case $tool in
      Xvfb) package=xvfb ;;
      WebKitWebDriver) package=webkit2gtk-driver ;;
      xdotool) package=xdotool ;;
      xwininfo | xprop) package=x11-utils ;;
      import) package=imagemagick ;;
      *) package=$tool ;;
    esac
    echo "missing $tool (apt-get install $package)" >&2
    return 1
  done
}

# run_on_virtual_display NAME COMMAND...: makes a scratch folder (exported as SHOTMARK_E2E_TMP),
# starts Xvfb with its log there, then runs COMMAND under its own D-Bus session when
# dbus-run-session is installed, in a process group of its own so that the apps, web processes
# and drivers it starts can all be ended. On exit, Ctrl-C or TERM the group, the display and the
# folder are cleaned up. Exits the calling script with COMMAND's status. NAME prefixes the folder
# and the display line.
run_on_virtual_display() {
  local name=$1
  shift
  VIRTUAL_RUN_DIR=$(mktemp -d "${TMPDIR:-/tmp}/$name.XXXXXX")
  VIRTUAL_RUN_PGID=
  trap _end_virtual_run EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM

  start_virtual_display "$VIRTUAL_RUN_DIR"
  echo "$name: Xvfb on $DISPLAY"
  export SHOTMARK_E2E_TMP="$VIRTUAL_RUN_DIR"

  local runner=("$@")
  if command -v dbus-run-session >/dev/null 2>&1; then
    runner=(dbus-run-session -- "${runner[@]}")
  fi
  setsid -w "${runner[@]}" &
  VIRTUAL_RUN_PGID=$!
  local status
  set +e
  wait "$VIRTUAL_RUN_PGID"
  status=$?
  set -e
  exit "$status"
}

# The EXIT trap of run_on_virtual_display: keeps the exit status through the cleanup.
_end_virtual_run() {
  local status=$?
  trap - EXIT INT TERM
  if [ -n "${VIRTUAL_RUN_PGID:-}" ]; then stop_process_group "$VIRTUAL_RUN_PGID"; fi
  stop_virtual_display
  if [ -n "${VIRTUAL_RUN_DIR:-}" ]; then rm -rf "$VIRTUAL_RUN_DIR"; fi
  exit "$status"
}
