#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine: wine-run.sh PREFIX PROGRAM [ARGUMENT...]
#
# The prefix (a directory inside the build tree) is created on first use, quietly and without any
# question to answer, under a lock so that parallel tests share one initialisation. Wine's own
# diagnostics are off. Programs that open windows get a private X server when no display is set:
# the test marks them with VEK_WINE_NEEDS_DISPLAY=1.
set -euo pipefail

prefix=$(realpath -m "$1")
shift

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
      wineserver --wait
    fi
  ) 9>"$prefix.lock"
fi

if [ "${VEK_WINE_NEEDS_DISPLAY:-0}" = 1 ] && [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" wine "$@" 2>/dev/null
fi
exec wine "$@" 2>/dev/null
