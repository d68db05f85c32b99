#!/bin/sh
# Rebuilds station/KARPISTE.DTA from the Natural Earth land polygons (public
# domain) of the npm package world-atlas, 1:110 million scale. Needs npm and a
# built stationdata (cmake --build build). Run from the top of the source tree.
set -e
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack world-atlas@2.0.2 >/dev/null 2>&1 && tar xzf world-atlas-2.0.2.tgz)
build/tools/stationdata/stationdata map "$work/package/land-110m.json" --out examples/station/KARPISTE.DTA
