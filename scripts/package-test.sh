#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian, installs it system-wide, checks the installed
# programs, man pages, desktop entries, metainfo and MIME types, runs an installed example, then
# removes the package and checks that nothing of it is left. Needs root (or sudo): it installs
# into /usr. Run after scripts/test.sh, which installs the tools it uses and builds build/.
#   scripts/package-test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/install-deps.sh
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

fail() { echo "package-test: FAILED: $*" >&2; exit 1; }

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
(cd build && rm -f kelmo_*.deb && cpack -G DEB >/dev/null)
deb=$(ls "$root"/build/kelmo_*.deb)
echo "package: $deb ($(stat -c %s "$deb") bytes)"

# lintian as an ordinary check: errors fail, warnings and notes are printed.
lintian_out=$(lintian --allow-root "$deb" 2>&1 || true)
[ -n "$lintian_out" ] && echo "$lintian_out"
if grep -q '^E:' <<<"$lintian_out"; then fail "lintian reports errors"; fi

if dpkg-query -W -f='${Status}' kelmo 2>/dev/null | grep -q "install ok installed"; then
  fail "a kelmo package is already installed; remove it first"
fi
start=$(date +%s.%N)
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$deb" >/dev/null
echo "install time: $(echo "$(date +%s.%N) - $start" | bc) s"
mapfile -t files < <(dpkg -L kelmo | while read -r f; do [ -f "$f" ] && echo "$f"; done)
trap '$SUDO env DEBIAN_FRONTEND=noninteractive apt-get purge -y kelmo >/dev/null 2>&1 || true' EXIT

work=$(mktemp -d)
cd "$work"
/usr/bin/kelmo-run --help | grep -q -- '--seed' || fail "kelmo-run --help"
[ "$(man -w kelmo-run)" = /usr/share/man/man1/kelmo-run.1.gz ] || fail "man -w kelmo-run"
/usr/bin/kelmo-analyze --help | grep -q -- '--observe' || fail "kelmo-analyze --help"
man -w kelmo-analyze >/dev/null || fail "man -w kelmo-analyze"
man -w kelmo >/dev/null || fail "man -w kelmo"
desktop-file-validate /usr/share/applications/hr.kelmo.Kelmo*.desktop || fail "desktop-file-validate"
appstreamcli validate --no-net /usr/share/metainfo/hr.kelmo.Kelmo.metainfo.xml >/dev/null ||
  fail "appstreamcli validate"
printf '# A 1\r\n' >probe.ul
printf '#PAR V_POP=10, BR_B=8, M=5, BR_MUT=1, VRSTA=1/1\r\n' >probe.izl
[ "$(xdg-mime query filetype probe.ul)" = application/x-kelmo-ul ] || fail "filetype of .ul"
[ "$(xdg-mime query filetype probe.izl)" = application/x-kelmo-izl ] || fail "filetype of .izl"
[ "$(xdg-mime query default application/x-kelmo-ul)" = hr.kelmo.Kelmo.ul.desktop ] ||
  fail "default application of .ul"
[ "$(xdg-mime query default application/x-kelmo-izl)" = hr.kelmo.Kelmo.izl.desktop ] ||
  fail "default application of .izl"
[ -f /usr/share/icons/hicolor/scalable/apps/kelmo.svg ] || fail "application icon"

# The installed runner on the installed example writes what the build tree's runner writes.
/usr/bin/kelmo-run --quiet --seed 7 -u /usr/share/kelmo/examples/default.ul -i installed.izl
"$root"/build/src/cli/kelmo-run --quiet --seed 7 -u /usr/share/kelmo/examples/default.ul \
  -i built.izl
cmp installed.izl built.izl || fail "installed kelmo-run differs from the build"
/usr/bin/kelmo-analyze installed.izl | grep -q '^1\.' || fail "installed kelmo-analyze"

cd "$root"
rm -rf "$work"
trap - EXIT
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get purge -y kelmo >/dev/null
for f in "${files[@]}"; do [ ! -e "$f" ] || fail "left behind after removal: $f"; done
[ "$(xdg-mime query filetype "$root/examples/default.ul")" != application/x-kelmo-ul ] ||
  fail "the .ul type is still known after removal"
echo "package-test: ${#files[@]} files installed, checked and removed"
echo "1 passed, 0 failed"
