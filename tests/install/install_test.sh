#!/bin/bash
# make install into a staging folder (DESTDIR) from this build: exactly the
# listed files, a manual page each that man shows and that covers every
# option, the installed commands running the example station from a copy,
# and make uninstall leaving none of the files. Then make run's own build:
# the program and the tool, no test.
#   install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage="$work/stage"
list="$work/installed.txt"
fail() { echo "FAIL: $*" >&2; exit 1; }

make -s --no-print-directory -C "$src" install-files BUILD="$build" DESTDIR="$stage" INSTALLED="$list" > "$work/install.log"
prefix="$stage/usr/local"
doc="$prefix/share/doc/mirvalo-orvela"

# Exactly the listed files (the daemon station's links among them).
{
  printf '%s\n' bin/orvela bin/mirvalo bin/stationdata \
    share/man/man1/orvela.1 share/man/man1/mirvalo.1 share/man/man1/stationdata.1 \
    share/doc/mirvalo-orvela/README.md
  for station in station mirvalo-station daemon-station; do
    (cd "$src/examples/$station" && find . -type f -o -type l | sed "s|^\./|share/doc/mirvalo-orvela/examples/$station/|")
  done
} | sort > "$work/expected"
(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort) > "$work/found"
diff -u "$work/expected" "$work/found" || fail "the installed files are not the listed ones"
[ "$(find "$stage" -type f -o -type l | wc -l)" = "$(wc -l < "$work/expected")" ] || fail "files outside the prefix"
sed "s|^|$prefix/|" "$work/expected" | diff -u - <(sort "$list") || fail "the list kept for uninstall"
cmp "$src/README.md" "$doc/README.md" || fail "README.md is not the README"
# The daemon station's links to the example station's files, as links that still reach them.
for link in $(cd "$src/examples/daemon-station" && find . -type l | sed 's|^\./||'); do
  [ -L "$doc/examples/daemon-station/$link" ] || fail "daemon-station/$link is not a link"
  cmp "$doc/examples/daemon-station/$link" "$src/examples/daemon-station/$link" || fail "daemon-station/$link"
done
for f in orvela mirvalo stationdata; do [ -x "$prefix/bin/$f" ] || fail "bin/$f is not executable"; done

# Each manual page as man shows it: no warning, the sections, and every
# option the command's --help names.
for page in orvela mirvalo stationdata; do
  file="$prefix/share/man/man1/$page.1"
  MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$file" > "$work/$page.txt" 2> "$work/$page.err" ||
    fail "man -l $page.1"
  [ ! -s "$work/$page.err" ] || { cat "$work/$page.err" >&2; fail "$page.1: warnings"; }
  for section in NAME SYNOPSIS DESCRIPTION FILES "EXIT STATUS" EXAMPLES "SEE ALSO"; do
    grep -q "^$section\$" "$work/$page.txt" || fail "$page.1 has no $section"
  done
  [ "$(head -1 "$work/$page.txt" | awk '{print $1}')" = "$(echo "$page" | tr a-z A-Z)(1)" ] || fail "$page.1: title"
  "$prefix/bin/$page" --help > "$work/$page.help"
  for option in $(grep -o -- '--[a-z][a-z0-9-]*' "$work/$page.help" | sort -u); do
    grep -q -- "$option" "$work/$page.txt" || fail "$page.1 does not describe $option"
  done
done
for command in build tle map dump; do
  grep -q "^       $command " "$work/stationdata.txt" || fail "stationdata.1 does not describe $command"
done
grep -q "789-byte" "$work/orvela.txt" && grep -q "67-byte" "$work/mirvalo.txt" || fail "each page its own mode records"

# The installed commands in a copy of each example station: the tool writes
# the station's files as shipped, and the program tracks and ends with F10.
export PATH="$prefix/bin:$PATH"
for station in station mirvalo-station; do
  program=$([ "$station" = station ] && echo orvela || echo mirvalo)
  copy="$work/copy-$station"
  mkdir "$copy"
  cp "$doc/examples/$station/station.ini" "$doc/examples/$station/amateur.tle" "$doc/examples/$station/KARPISTE.DTA" "$copy"
  (cd "$copy" && stationdata build station.ini > build.log && stationdata tle amateur.tle > tle.log)
  for f in STNSETUP.DTA SITELIST.DTA RIGTUNE.DTA ROTACAL.DTA ROTECAL.DTA XPMODES.DTA RADAT.SAT; do
    cmp "$copy/$f" "$src/examples/$station/$f" || fail "$station: stationdata wrote another $f"
  done
  code=0
  (cd "$copy" && { printf 'e1\re5\r'; sleep 2; printf '\0330'; } |
    timeout 60 "$program" --display none --lpt1 sim --clock 2018-01-21T13:34:00 > run.out 2> run.err) || code=$?
  [ "$code" = 0 ] || { cat "$copy/run.err" >&2; fail "$program in $station: exit code $code"; }
  # Exit code 0 comes only from F10 in tracking; ORVELA's end screen says more.
  [ "$program" = mirvalo ] || grep -q "K Ä Y S" "$copy/run.out" || fail "$program in $station: no end screen"
done

# make uninstall: none of the files, and the documentation folder gone.
make -s --no-print-directory -C "$src" uninstall BUILD="$build" INSTALLED="$list" > "$work/uninstall.log"
[ -z "$(find "$stage" -type f -o -type l)" ] || { find "$stage" -type f -o -type l >&2; fail "files left after uninstall"; }
[ ! -e "$prefix/share/doc/mirvalo-orvela" ] || fail "the documentation folder is left"
[ -d "$prefix/bin" ] || fail "uninstall removed bin/ itself"
[ ! -e "$list" ] || fail "the list of installed files is left"

# make run builds what it runs and nothing else.
for program in orvela mirvalo; do
  make -n --no-print-directory -C "$src" run BUILD="$work/fresh" PROGRAM=$program JOBS=2 > "$work/run-$program.txt"
  builds=$(grep -- "cmake --build" "$work/run-$program.txt")
  [ "$builds" = "cmake --build $work/fresh -j 2 --target $program stationdata" ] ||
    fail "make run PROGRAM=$program builds: $builds"
done
echo "install test passed"
