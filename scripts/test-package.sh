#!/usr/bin/env bash
# Builds the Debian package in the given build folder (default: build), checks it with lintian and
# desktop-file-validate, installs it, starts the installed program offscreen and removes the package again.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$repo/build}" && pwd)"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get install -y -qq --no-install-recommends lintian desktop-file-utils >/dev/null

cmake --build "$build" -j"$(nproc)" --target package >/dev/null
deb="$(ls -t "$build"/merolin_*_amd64.deb | head -n1)"
echo "package: $deb"

fail() { echo "FAIL: $*" >&2; exit 1; }
desktop-file-validate "$repo/packaging/merolin.desktop" || fail "desktop entry"
# Errors fail the test; warnings and notes are listed.
lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1 | grep -v 'running with root privileges' || true
lintian --fail-on error "$deb" >/dev/null 2>&1 || fail "lintian reports errors"

$SUDO apt-get install -y -qq "$deb" >/dev/null
for f in /usr/bin/merolin /usr/bin/merolin-devsim /usr/share/applications/merolin.desktop \
         /usr/share/icons/hicolor/scalable/apps/merolin.svg /usr/share/icons/hicolor/48x48/apps/merolin.png \
         /usr/share/man/man1/merolin.1.gz /usr/share/doc/merolin/copyright; do
  [ -e "$f" ] || fail "$f not installed"
done
desktop-file-validate /usr/share/applications/merolin.desktop || fail "installed desktop entry"
grep -q '^Name=Sprawdzanie czujników zegarowych$' /usr/share/applications/merolin.desktop || fail "desktop name"

tmp="$(mktemp -d)"
pids=()
cleanup() { for p in "${pids[@]:-}"; do [ -n "$p" ] && kill "$p" 2>/dev/null || true; done; rm -rf "$tmp"; }
trap cleanup EXIT

# Waits until the program has created its database file, then stops it.
wait_for_db() {
  local pid="$1" file="$2"
  for _ in $(seq 1 100); do
    if [ -s "$file" ] && head -c 15 "$file" | grep -q 'SQLite format 3'; then kill "$pid" 2>/dev/null || true; return 0; fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  kill "$pid" 2>/dev/null || true
  return 1
}

# The installed program on a folder named on the command line.
mkdir -p "$tmp/db"
QT_QPA_PLATFORM=offscreen HOME="$tmp/home" /usr/bin/merolin --database-folder "$tmp/db" >"$tmp/out1" 2>&1 &
pids+=($!)
wait_for_db "$!" "$tmp/db/Merolin.mdb" || { cat "$tmp/out1"; fail "no database created in --database-folder"; }

# The first start without a folder: the program's own folder (/usr/bin) is never used, the per-user one is.
QT_QPA_PLATFORM=offscreen HOME="$tmp/home" XDG_DATA_HOME= XDG_CONFIG_HOME= /usr/bin/merolin >"$tmp/out2" 2>&1 &
pids+=($!)
wait_for_db "$!" "$tmp/home/.local/share/VARLO_QMR/Merolin.mdb" || { cat "$tmp/out2"; fail "no database in the per-user folder"; }
[ ! -e /usr/bin/Merolin.mdb ] || fail "database created beside the installed program"

/usr/bin/merolin-devsim --help >/dev/null || fail "merolin-devsim --help"

# Removing the package leaves the user's databases alone.
$SUDO apt-get remove -y -qq merolin >/dev/null
[ ! -e /usr/bin/merolin ] || fail "program left after removal"
[ -s "$tmp/home/.local/share/VARLO_QMR/Merolin.mdb" ] || fail "user's database removed with the package"
[ -s "$tmp/db/Merolin.mdb" ] || fail "database folder removed with the package"
echo "package test passed"
