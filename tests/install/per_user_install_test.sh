#!/usr/bin/env bash
# A per-user install, as a user without root makes it: `cmake --install BUILD --prefix ~/.local`
# into a home made for the test. Checks that the frei0r plugins land in ~/.frei0r-1/lib and
# nowhere under the prefix, that ffmpeg finds them there with HOME set and no FREI0R_PATH, that
# the installed vek-preview runs and man finds its page through PATH, and that the files listed
# in install_manifest.txt are all the install made (removing them empties the home).
#
# Usage: per_user_install_test.sh BUILD_DIR VERSION WORK_DIR
set -euo pipefail

build=$1
version=$2
work=$3
home=$work/home
prefix=$home/.local

rm -rf "$work"
mkdir -p "$home"
# The user's own environment: a home of theirs, nothing that points hosts at other folders.
as_user() { env -u FREI0R_PATH -u MANPATH -u DESTDIR HOME="$home" PATH="$prefix/bin:/usr/bin:/bin" "$@"; }

echo "== cmake --install --prefix ~/.local"
as_user cmake --install "$build" --prefix "$prefix"
echo "== what it installed"
(cd "$home" && find . -type f | sort)

echo "== the plugins are in ~/.frei0r-1/lib, none under the prefix"
for plugin in vek_source.so vek_filter.so; do
  test -f "$home/.frei0r-1/lib/$plugin" || { echo "FAIL: no ~/.frei0r-1/lib/$plugin"; exit 1; }
done
test ! -e "$prefix/lib/frei0r-1" || { echo "FAIL: plugins left in $prefix/lib/frei0r-1"; ls -l "$prefix/lib/frei0r-1"; exit 1; }

# ffmpeg's debug log names every file it tries, in order: the plugin must come from the home,
# the first place it looks, even while a vek package is installed on the machine.
expect_loaded_from_home() {
  local plugin=$1 log=$2 tried
  tried=$(grep -o "Looking for frei0r effect in '[^']*'" "$log" | sed "s/.* in '\(.*\)'/\1/")
  test "$tried" = "$home/.frei0r-1/lib/$plugin" \
    || { echo "FAIL: ffmpeg looked for $plugin in: $tried"; cat "$log"; exit 1; }
}
echo "== ffmpeg finds vek_source and vek_filter in the home"
as_user ffmpeg -hide_banner -loglevel debug -f lavfi \
  -i 'frei0r_src=size=64x48:framerate=10:filter_name=vek_source:filter_params=0xff8000' \
  -frames:v 3 -f framemd5 "$work/source.framemd5" 2>"$work/source.log"
expect_loaded_from_home vek_source.so "$work/source.log"
grep -c -v '^#' "$work/source.framemd5"
as_user ffmpeg -hide_banner -loglevel debug -f lavfi -i 'color=c=navy:size=64x48:rate=10' \
  -vf 'format=bgra,frei0r=filter_name=vek_filter:filter_params=0x00ff00' \
  -frames:v 3 -f framemd5 "$work/filter.framemd5" 2>"$work/filter.log"
expect_loaded_from_home vek_filter.so "$work/filter.log"
grep -c -v '^#' "$work/filter.framemd5"

echo "== vek-preview from ~/.local/bin, its page from ~/.local/share/man"
test "$(as_user sh -c 'command -v vek-preview')" = "$prefix/bin/vek-preview"
as_user vek-preview --version | grep -q -x "vek-preview $version"
page=$(as_user man -w vek-preview)
test "$page" = "$prefix/share/man/man1/vek-preview.1.gz" || { echo "FAIL: man finds '$page'"; exit 1; }

echo "== removing the files of install_manifest.txt leaves the home empty"
manifest=$build/install_manifest.txt
cat "$manifest"
echo
xargs -d '\n' rm -f <"$manifest"
left=$(cd "$home" && find . -type f)
test -z "$left" || { echo "FAIL: files the manifest does not list: $left"; exit 1; }

echo "PASS"
