#!/usr/bin/env bash
# Builds the Debian package in the given build folder (default: build), checks it with lintian and
# desktop-file-validate, installs it, starts the installed program offscreen and removes the package again.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$repo/build}" && pwd)"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get install -y -qq --no-install-recommends lintian desktop-file-utils python3 poppler-utils >/dev/null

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

# A prepared check in the first database, printed by the installed program to PDF without a display.
python3 - "$tmp/db/Merolin.mdb" <<'PY'
import sqlite3, sys
c = sqlite3.connect(sys.argv[1])
c.execute("INSERT INTO Baza (ID, NumerF, Numer, Producent, Zakres, DzialkaE, Skok, FormatDanych, SnaO, CzyO,"
          " CzySprawdzAuto) VALUES (1, 'F-4711', 'E-12', 'Fabryka', 10, 0.01, 1000, 1, 100, 0, 0)")
c.execute("INSERT INTO Sprawdzenia (ID, IDid, NumerS, Data, Nazwisko, IleSpr)"
          " VALUES (1, 1, '17/2026', '2026-12-01', 'Kowalski', 1)")
up = [0, 1, 2, 2, 3, 2, 1, 0, -1, -1, 0]
down = [v + 1 for v in up]
idp = 0
for k in range(2):
    for series in (up, down):
        idp += 1
        vals = [series[i] if i < len(series) else None for i in range(10 * k, 10 * k + 10)]
        c.execute("INSERT INTO Pomiary (ID, IDP, NrSpr, IDid, " + ", ".join("P%d" % i for i in range(10)) + ", "
                  + ", ".join("D%d" % i for i in range(10)) + ") VALUES (1, ?, 1, 1, " + ", ".join("?" * 20) + ")",
                  [idp] + vals + [0] * 10)
c.commit()
PY
/usr/bin/merolin --database-folder "$tmp/db" --pdf "$tmp/cert.pdf" --certificate --check 1 --print-date 2026-12-13 \
  || fail "--pdf --certificate exited with $?"
head -c 5 "$tmp/cert.pdf" | grep -q '%PDF-' || fail "certificate is not a PDF"
pdftotext "$tmp/cert.pdf" - | grep -q '17/2026' || fail "certificate does not name the document"
pdftotext "$tmp/cert.pdf" - | grep -q '1 grudnia 2026' || fail "certificate date not in Polish"
/usr/bin/merolin --database-folder "$tmp/db" --pdf "$tmp/report.pdf" --report --check 1 --print-date 2026-12-13 \
  || fail "--pdf --report exited with $?"
pages="$(pdfinfo "$tmp/report.pdf" | sed -n 's/^Pages: *//p')"
[ "${pages:-0}" -ge 2 ] || fail "report has ${pages:-no} pages"
if /usr/bin/merolin --database-folder "$tmp/db" --pdf "$tmp/none.pdf" --certificate --check 99 2>/dev/null; then
  fail "--pdf for an unknown check succeeded"
fi
[ ! -e "$tmp/none.pdf" ] || fail "a PDF was left for an unknown check"

# Removing the package leaves the user's databases alone.
$SUDO apt-get remove -y -qq merolin >/dev/null
[ ! -e /usr/bin/merolin ] || fail "program left after removal"
[ -s "$tmp/home/.local/share/VARLO_QMR/Merolin.mdb" ] || fail "user's database removed with the package"
[ -s "$tmp/db/Merolin.mdb" ] || fail "database folder removed with the package"
echo "package test passed"
