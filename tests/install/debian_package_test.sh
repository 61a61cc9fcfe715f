#!/usr/bin/env bash
# Builds the .deb with CPack and checks it as Debian does (lintian: no error, no warning but the
# two kept below) and as a user gets it: installed with dpkg, ffmpeg finds the frei0r plugins
# without FREI0R_PATH, `man vek-preview` shows the page, vek-preview runs from the installed path,
# the licence and changelog are where Debian keeps them, Kdenlive's descriptions are in its
# folders, the installed Shotcut adds the filter, the installed OBS Studio loads the source's
# module, and `dpkg -r` removes every file and folder it made again. The package is removed
# (purged) at the end, whatever happened.
#
# Usage: debian_package_test.sh BUILD_DIR VERSION PACKAGE_VERSION WORK_DIR
# (VERSION the project's, PACKAGE_VERSION the package's, with its Debian revision.)
# Exit status 77 (a skip) after the checks of the .deb itself when not root, or when a vek package
# is installed on the machine already (the test never replaces or removes a package it did not
# install).
set -euo pipefail

build=$1
version=$2
package_version=$3
work=$4
package=vek
deb=$work/${package}_${package_version}_$(dpkg --print-architecture).deb
doc=/usr/share/doc/$package
skip=77

rm -rf "$work"
mkdir -p "$work"
echo "== cpack"
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work")
test -f "$deb" || { echo "FAIL: no $deb"; ls -l "$work"; exit 1; }
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"

echo "== lintian"
# Kept warnings, which a packager accepts for this package:
# - maintscript-calls-ldconfig: CPack's postinst and postrm call ldconfig for every shared object
#   under /usr/lib, and it has no switch for that. The plugins are not in the loader's path, so
#   the call changes nothing; it costs a moment at install and removal.
# - initial-upload-closes-no-bugs: the first entry of an upload to Debian's archive closes the bug
#   that asked for the package; this package is not uploaded there, so there is no such bug.
lintian --fail-on error,warning --display-info --tag-display-limit 0 \
  --suppress-tags maintscript-calls-ldconfig,initial-upload-closes-no-bugs "$deb" 2>&1 \
  || { echo "FAIL: lintian found errors or warnings"; exit 1; }

echo "== the changelog's latest entry is the package's version"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ".$doc/changelog.Debian.gz" | gzip -d >"$work/changelog"
changelog_version=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
test "$changelog_version" = "$package_version" \
  || { echo "FAIL: changelog.Debian's latest entry is $changelog_version, the package $package_version"; exit 1; }

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: installing a Debian package needs root (run the tests as root to check the .deb installed)"
  exit "$skip"
fi

# One package test at a time on this machine: builds in other folders install the same package.
exec 9>/tmp/vek-debian-package-test.lock
flock 9

if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
  echo "SKIP: a '$package' package is installed on this machine already; the test leaves it alone"
  exit "$skip"
fi

# dpkg refuses to run while another apt or dpkg holds its lock; wait for it, a few minutes at most.
dpkg_waiting() {
  local attempt log
  log=$(mktemp)
  for attempt in $(seq 1 60); do
    if dpkg "$@" >"$log" 2>&1; then
      cat "$log"
      rm -f "$log"
      return 0
    fi
    if ! grep -q -i 'lock' "$log"; then
      cat "$log"
      rm -f "$log"
      return 1
    fi
    echo "dpkg is locked by another program (attempt $attempt); waiting"
    sleep 5
  done
  cat "$log"
  rm -f "$log"
  return 1
}

remove_package() {
  echo "== dpkg --purge $package (removes it and its records)"
  dpkg_waiting --purge "$package" || echo "FAIL: could not remove $package"
}
# The package's paths, and those of them the machine had before (folders it shares with others).
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -e 's|^\.||' -e 's|/$||' | grep -v '^$' >"$work/paths"
while read -r path; do [ ! -e "$path" ] || echo "$path"; done <"$work/paths" >"$work/paths-before"
trap remove_package EXIT
echo "== dpkg -i"
dpkg_waiting -i "$deb"

# A clean home and no FREI0R_PATH: ffmpeg has only the default folders to look in.
home=$work/home
mkdir -p "$home"
run_clean() { env -u FREI0R_PATH HOME="$home" "$@"; }

echo "== ffmpeg finds vek_source"
run_clean ffmpeg -hide_banner -loglevel error -f lavfi \
  -i 'frei0r_src=size=64x48:framerate=10:filter_name=vek_source:filter_params=0xff8000' \
  -frames:v 3 -f framemd5 "$work/source.framemd5"
grep -c -v '^#' "$work/source.framemd5"
echo "== ffmpeg finds vek_filter"
run_clean ffmpeg -hide_banner -loglevel error -f lavfi -i 'color=c=navy:size=64x48:rate=10' \
  -vf 'format=bgra,frei0r=filter_name=vek_filter:filter_params=0x00ff00' \
  -frames:v 3 -f framemd5 "$work/filter.framemd5"
grep -c -v '^#' "$work/filter.framemd5"

echo "== man vek-preview"
test -f /usr/share/man/man1/vek-preview.1.gz || { echo "FAIL: no gzipped man page"; exit 1; }
run_clean env MANPAGER=cat MANWIDTH=100 man vek-preview >"$work/man.txt"
grep -q 'vek-preview - show, tune and export' "$work/man.txt" || { echo "FAIL: man page"; cat "$work/man.txt"; exit 1; }
grep -q -- '--host-fps' "$work/man.txt" || { echo "FAIL: man page has no --host-fps"; cat "$work/man.txt"; exit 1; }

echo "== /usr/bin/vek-preview"
installed=$(command -v vek-preview)
test "$installed" = /usr/bin/vek-preview || { echo "FAIL: vek-preview found at '$installed'"; exit 1; }
/usr/bin/vek-preview --version | grep -q -x "vek-preview $version"
/usr/bin/vek-preview --seed 10 --size 32x24 --frames 2 --out "$work/frames.y4m"
test -s "$work/frames.y4m"

echo "== $doc"
ls -l "$doc"
grep -q -x 'License: Expat' "$doc/copyright" || { echo "FAIL: $doc/copyright"; cat "$doc/copyright"; exit 1; }
test -f "$doc/changelog.Debian.gz" && test -f "$doc/README.md"

echo "== Kdenlive's and Shotcut's files"
test -f /usr/share/kdenlive/effects/frei0r_vek_filter.xml && test -f /usr/share/kdenlive/generators/frei0r_vek_source.xml
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$(dirname "$0")/../frei0r/editors/shotcut_test.sh" "$work/shotcut"

echo "== OBS Studio loads the installed module"
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$(dirname "$0")/../obs/obs_studio_test.sh" "$work/obs_studio"

echo "== dpkg -r $package removes every file and folder it made"
dpkg_waiting -r "$package"
left=$(while read -r path; do [ ! -e "$path" ] || grep -qxF "$path" "$work/paths-before" || echo "$path"; done <"$work/paths")
test -z "$left" || { echo "FAIL: left after dpkg -r: $left"; exit 1; }

echo "PASS"
