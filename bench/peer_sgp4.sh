#!/bin/sh
# python-sgp4 with its compiled extension, built from Debian's source package
# into DIR when the archive serves it (Debian's binary package is pure Python).
# Leaves DIR/sgp4 importable on success; says what happened either way.
dir=$1
[ -d "$dir/sgp4" ] && { echo "python-sgp4 extension: built before, in $dir"; exit 0; }
work=$(mktemp -d) || exit 0
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists/partial"
list=$(grep -hsE '^(deb|URIs:)' /etc/apt/sources.list /etc/apt/sources.list.d/* | grep -o 'http[^ ]*debian/\?' | head -1)
suite=$(. /etc/os-release; echo "$VERSION_CODENAME")
echo "deb-src ${list:-http://deb.debian.org/debian} $suite main" > "$work/src.list"
apt="-o Dir::Etc::SourceList=$work/src.list -o Dir::Etc::SourceParts=/nonexistent -o Dir::State::Lists=$work/lists"
if apt-get $apt update > "$work/log" 2>&1 &&
   (cd "$work" && apt-get $apt source sgp4 >> "$work/log" 2>&1) &&
   src=$(find "$work" -maxdepth 1 -type d -name 'sgp4-*' | head -1) && [ -n "$src" ] &&
   (cd "$src" && /usr/bin/python3 setup.py build_ext --inplace >> "$work/log" 2>&1) &&
   PYTHONPATH="$src" /usr/bin/python3 -c 'from sgp4.api import accelerated; assert accelerated' 2>/dev/null; then
  mkdir -p "$dir" && cp -r "$src/sgp4" "$dir/" && echo "python-sgp4 extension: built from Debian's source package"
else
  echo "python-sgp4 extension: Debian's source package could not be fetched or built; measuring the pure form"
  tail -3 "$work/log" | sed 's/^/  /'
fi
exit 0
