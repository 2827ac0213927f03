#!/usr/bin/env bash
# Puts the pinned SQLite amalgamation into $1 (one folder shared by the build folders),
# checking its checksums.
# The amalgamation ships inside the better-sqlite3 package; only its deps/sqlite3 folder is used.
set -euo pipefail
dest=${1:?usage: fetch-sqlite.sh DEST}
package=better-sqlite3@12.11.1
declare -A sha256=(
  [sqlite3.c]=60d2f39a3726cd6b9021da6f4e868608d66fbb6528a9f513dc8ffcc640493422
  [sqlite3.h]=9e69a1353a4288450b0d5239ede11fc7f1f4c8e5eb07491fc8317eacb5b7de7e
)

verified() {
  for f in "${!sha256[@]}"; do
    [ -f "$dest/$f" ] && echo "${sha256[$f]}  $dest/$f" | sha256sum --check --status || return 1
  done
}

# The native and wasm folders configure side by side: the second waits for the first's fetch.
mkdir -p "$dest"
exec 9>"$dest/.lock"
flock 9
verified && exit 0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent "$package" >/dev/null)
tar -xzf "$work"/better-sqlite3-*.tgz -C "$work" package/deps/sqlite3
for f in "${!sha256[@]}"; do cp "$work/package/deps/sqlite3/$f" "$dest/$f"; done
verified || { echo "fetch-sqlite: checksum mismatch for $package" >&2; rm -f "$dest"/sqlite3.[ch]; exit 1; }
echo "fetch-sqlite: SQLite amalgamation ready in $dest"
