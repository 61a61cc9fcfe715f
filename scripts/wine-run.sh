#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine: wine-run.sh PREFIX PROGRAM [ARGUMENT...]
#
# The prefix (a directory inside the build tree) is created on first use, quietly and without any
# question to answer, under a lock so that parallel tests share one initialisation. Wine's own
# diagnostics are off. Programs that open windows (the test marks them with VEK_WINE_NEEDS_DISPLAY=1)
# use a prefix of their own, PREFIX-display, whose desktop lives on a private X server when no
# display is set; the run ends when that prefix's Wine processes have ended, so that the next run
# starts a desktop of its own.
set -euo pipefail

prefix=$(realpath -m "$1")
shift
needs_display=${VEK_WINE_NEEDS_DISPLAY:-0}
if [ "$needs_display" = 1 ]; then
  prefix=$prefix-display
fi

export WINEPREFIX=$prefix
export WINEARCH=win32
export WINEDEBUG=-all
# No offers to download runtimes the tests never use, no desktop menu entries.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"

if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$prefix/system.reg" ]; then
      env -u DISPLAY wineboot --init >/dev/null 2>&1
      # Windows live in one virtual desktop: no window manager is needed, and none is waited for.
      wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
      wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
      wineserver --wait
    fi
  ) 9>"$prefix.lock"
fi

if [ "$needs_display" = 1 ]; then
  run='wine "$@"; status=$?; wineserver --wait; exit $status'
  if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" bash -c "$run" wine-run "$@" 2>/dev/null
  fi
  exec bash -c "$run" wine-run "$@" 2>/dev/null
fi
exec wine "$@" 2>/dev/null
