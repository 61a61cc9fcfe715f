#!/usr/bin/env bash
# Installs the Debian packages of scripts/packages.txt that are not installed yet, with the
# packages they recommend (Wine relies on several of them, as a desktop install has them), except
# those the list marks "no-recommends".
#   install-deps.sh run    what building and running vek-preview needs (scripts/run.sh)
#   install-deps.sh test   everything the tests need as well (scripts/test.sh; the default)
# As root it uses apt directly, otherwise through sudo; without either it says what is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

set=${1:-test}
case $set in
  run) sections='run' ;;
  test) sections='run test' ;;
  *)
    echo "usage: install-deps.sh [run|test]" >&2
    exit 2
    ;;
esac

# The packages of the chosen sections: the lines after a [SECTION] header, without comments, each
# with its mark, if any. A package above the first header belongs to no set and stops the script.
wanted=$(awk -v wanted=" $sections " '
  /^[[:space:]]*(#|$)/ { next }
  /^\[[a-z]+\]$/ { section = substr($0, 2, length($0) - 2); next }
  section == "" { print "packages.txt: " $1 " is in no [section]" > "/dev/stderr"; exit 1 }
  index(wanted, " " section " ") { print $1, $2 }
' "$here/packages.txt")

missing=()
missing_plain=()  # the ones marked no-recommends
missing_full=()
while read -r package mark; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
    if [ "$mark" = no-recommends ]; then missing_plain+=("$package"); else missing_full+=("$package"); fi
  fi
done <<<"$wanted"

# Node.js and npm drive the page's tests. Machines that come with Node.js (20 or later, as the
# tests' browser driver wants) keep theirs; elsewhere Debian's are installed.
if [ "$set" = test ] && { ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; }; then
  missing+=(nodejs npm)
  missing_full+=(nodejs npm)
fi

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "Missing Debian packages (install them as root): ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
if printf '%s\n' "${missing[@]}" | grep -q ':i386$' && ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${as_root[@]}" dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q >/dev/null
# Another install (or a test's dpkg -i) may hold dpkg's lock for a while: wait for it.
if [ ${#missing_full[@]} -gt 0 ]; then
  "${as_root[@]}" apt-get install -y -q -o DPkg::Lock::Timeout=600 "${missing_full[@]}" >/dev/null
fi
if [ ${#missing_plain[@]} -gt 0 ]; then
  "${as_root[@]}" apt-get install -y -q -o DPkg::Lock::Timeout=600 --no-install-recommends "${missing_plain[@]}" \
    >/dev/null
fi
