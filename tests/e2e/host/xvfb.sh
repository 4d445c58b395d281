# Shell helpers to run the desktop app on a private virtual display. Source this file, then call
# start_virtual_display; stop_virtual_display (or the caller's EXIT trap) ends it.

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
