#!/bin/sh
# satellite.js, the JavaScript peer, installed into DIR from the npm registry
# at the version bench/peer-js/package-lock.json pins (never globally).
# Leaves DIR/peer.mjs runnable on success; says what happened either way.
dir=$1
here=$(cd "$(dirname "$0")/peer-js" && pwd)
if ! command -v node > /dev/null || ! command -v npm > /dev/null; then
  echo "satellite.js: no node or npm command; measuring without it"
  exit 0
fi
mkdir -p "$dir" && cp "$here/package.json" "$here/package-lock.json" "$here/peer.mjs" "$dir/" || exit 0
want=$(node -p "require('$here/package.json').dependencies['satellite.js']")
have=$(node -p "require('$dir/node_modules/satellite.js/package.json').version" 2> /dev/null)
if [ "$want" = "$have" ] || (cd "$dir" && npm ci --no-audit --no-fund --ignore-scripts > npm.log 2>&1); then
  echo "satellite.js: $want from the npm registry, in $dir"
else
  echo "satellite.js: could not be installed from the npm registry; measuring without it"
  tail -3 "$dir/npm.log" | sed 's/^/  /'
  rm -f "$dir/peer.mjs"
fi
exit 0
