#!/usr/bin/env bash
# Starts ZRX_3 as a user would, on a virtual X display with a fresh home, waits until the
# window has painted, and saves a screenshot. Usage: gui-smoke.sh ZRX_3 screengrab out.png [file]
set -euo pipefail
program=$1 grab=$2 out=$3
shift 3
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (package xvfb)"; exit 1; }

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/config" "$home/data" "$home/run"
chmod 700 "$home/run"
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/run
export QT_QPA_PLATFORM=xcb QT_LOGGING_RULES="zrx.app.startup.info=true"
export ZRX_SMOKE_PROGRAM=$program ZRX_SMOKE_GRAB=$grab ZRX_SMOKE_OUT=$out ZRX_SMOKE_LOG=$home/log

xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  "$ZRX_SMOKE_PROGRAM" "$@" 2>"$ZRX_SMOKE_LOG" &
  pid=$!
  for _ in $(seq 150); do
    grep -q "first paint" "$ZRX_SMOKE_LOG" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  sleep 1  # let the deferred first-show work (model menu, messages) settle
  grabbed=0
  "$ZRX_SMOKE_GRAB" "$ZRX_SMOKE_OUT" && grabbed=1
  running=0
  kill -0 "$pid" 2>/dev/null && running=1
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  cat "$ZRX_SMOKE_LOG" >&2
  grep -q "first paint" "$ZRX_SMOKE_LOG" || { echo "no first paint"; exit 1; }
  [ "$running" = 1 ] || { echo "the program ended by itself"; exit 1; }
  [ "$grabbed" = 1 ] && [ -s "$ZRX_SMOKE_OUT" ] || { echo "no screenshot"; exit 1; }
  echo "screenshot: $ZRX_SMOKE_OUT"
' smoke "$@"
