#!/usr/bin/env bash
# Starts or stops the X server (Xvfb, on a free display) and the tray host (trayer) that the X11
# tests use.   x11_session.sh start|stop STATE_DIR [--no-tray]
# `start` writes the display name to STATE_DIR/display; with --no-tray no tray host is started
# (the tests of a desktop without a tray start and stop one themselves).
set -euo pipefail
command="${1:?usage: x11_session.sh start|stop STATE_DIR}"
state="${2:?usage: x11_session.sh start|stop STATE_DIR}"
tray="${3:-}"

stop_session() {
  # Both at once: each takes a moment to end.
  local pids=()
  for name in trayer xvfb; do
    [ -f "$state/$name.pid" ] && pids+=("$(cat "$state/$name.pid")")
    rm -f "$state/$name.pid"
  done
  if [ "${#pids[@]}" -gt 0 ]; then
    kill "${pids[@]}" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "${pids[@]}" 2>/dev/null || break; sleep 0.1; done
    kill -9 "${pids[@]}" 2>/dev/null || true
  fi
  rm -f "$state/display"
}

wait_for() {  # wait_for SECONDS COMMAND...
  local tries=$(( $1 * 10 )); shift
  for _ in $(seq "$tries"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}

case "$command" in
  stop)
    stop_session
    ;;
  start)
    command -v Xvfb >/dev/null || { echo "Xvfb is missing (package xvfb)"; exit 1; }
    command -v trayer >/dev/null || { echo "trayer is missing (package trayer)"; exit 1; }
    mkdir -p "$state"
    stop_session
    for number in $(seq 91 160); do
      [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ] && continue
      setsid Xvfb ":$number" -noreset -nolisten tcp -screen 0 1024x768x24 \
        </dev/null >"$state/xvfb.log" 2>&1 &
      echo $! >"$state/xvfb.pid"
      if wait_for 10 env DISPLAY=":$number" xdpyinfo; then
        echo ":$number" >"$state/display"
        break
      fi
      stop_session  # lost a race for that number: try the next
    done
    [ -f "$state/display" ] || { echo "no free display for Xvfb"; cat "$state/xvfb.log" 2>/dev/null; exit 1; }
    display="$(cat "$state/display")"
    if [ "$tray" = "--no-tray" ]; then
      echo "X server $display without a tray host"
      exit 0
    fi
    DISPLAY="$display" setsid trayer --edge top --align right --widthtype pixel --width 120 \
      --heighttype pixel --height 24 </dev/null >"$state/trayer.log" 2>&1 &
    echo $! >"$state/trayer.pid"
    if ! wait_for 10 env DISPLAY="$display" xdotool search --class trayer; then
      echo "trayer did not start"; cat "$state/trayer.log"; stop_session; exit 1
    fi
    echo "X server $display with a tray host"
    ;;
  *)
    echo "usage: x11_session.sh start|stop STATE_DIR"; exit 1
    ;;
esac
