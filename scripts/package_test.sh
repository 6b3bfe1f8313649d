#!/usr/bin/env bash
# The Debian package, as a station would get it: builds it from the build folder (cpack -G DEB),
# checks it with lintian (no errors; the warnings left are explained in docs/packaging.md), unpacks it
# into a scratch root (dpkg -x) and runs the installed host program from there, headless, against a
# fresh embedded SQLite plant: the check list opens and a picture of it is saved. The installed
# program must load the installed library and ERP extension, not the build tree's.
# Usage: scripts/package_test.sh [build folder]   (default ${BUILD_DIR:-build}, already built)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${BUILD_DIR:-$root/build}}
scratch=$(mktemp -d /tmp/pesagem-package.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

# The package.
(cd "$build" && cpack -G DEB -B "$scratch/cpack" >"$scratch/cpack.log" 2>&1) ||
  { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$scratch"/cpack/pesagem_*.deb)
echo "package: $(basename "$deb")"
dpkg-deb --field "$deb" Package Version Architecture Depends

# lintian: errors fail the run; every tag left is one that docs/packaging.md explains.
lintian --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 || true
cat "$scratch/lintian.log"
if grep -q '^E: ' "$scratch/lintian.log"; then fail "lintian reports errors"; fi
while read -r tag; do
  grep -q -- "\`$tag\`" "$root/docs/packaging.md" || fail "lintian tag $tag is not explained in docs/packaging.md"
done < <(sed -n 's/^[WIP]: [^ ]*: \([^ ]*\).*/\1/p' "$scratch/lintian.log" | sort -u)

# Where Debian puts the files.
dpkg -x "$deb" "$scratch/root"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for file in usr/bin/pesagem_host usr/bin/scale_simulator usr/bin/erp_create_plant \
  "usr/lib/$multiarch/pesagem/libpesagem.so" "usr/lib/$multiarch/pesagem/zelta_erp_sqlite.so" \
  usr/include/pesagem/pesagem.h usr/share/pesagem/pesagem.ini.example usr/share/doc/pesagem/copyright \
  usr/share/man/man1/pesagem_host.1.gz; do
  [ -e "$scratch/root/$file" ] || fail "the package lacks /$file"
done

# The installed host against a fresh plant, headless, with nothing pointing into the build tree.
unset PESAGEM_SQLITE_EXTENSION PESAGEM_SQLITE_EXTENSION_DIR
mkdir -p "$scratch/home"
export HOME="$scratch/home" PESAGEM_SETTINGS="$scratch/home/pesagem.ini" PESAGEM_CONFIG_DIR="$scratch/home/config"
cp "$scratch/root/usr/share/pesagem/pesagem.ini.example" "$PESAGEM_SETTINGS"
chmod 600 "$PESAGEM_SETTINGS"
picture="$scratch/check-list.png"
LD_DEBUG=files ClientName=DEMO QT_QPA_PLATFORM=offscreen \
  "$scratch/root/usr/bin/pesagem_host" --plant "$scratch/plant" --screenshot "$picture" \
  >"$scratch/host.log" 2>"$scratch/host.err" || { tail -50 "$scratch/host.err" >&2; fail "the installed host failed"; }
grep -v '^ *[0-9]*:' "$scratch/host.err" || true
cat "$scratch/host.log"
[ -s "$picture" ] || fail "no picture of the check list was saved"
grep -q "Saved $picture (Pesagem" "$scratch/host.log" || fail "the saved screen is not the check list"
for lib in "pesagem/libpesagem.so" "pesagem/zelta_erp_sqlite.so"; do
  grep -q "file=$scratch/root/usr/lib/$multiarch/$lib " "$scratch/host.err" ||
    fail "the installed host did not load /usr/lib/$multiarch/$lib of the scratch root"
done
if grep -q "file=$build/" "$scratch/host.err"; then fail "the installed host loaded files of the build tree"; fi
# The installed terminal check on the same plant: the database and the ERP objects (reached through
# the installed extension) pass. Whether the whole terminal is ready depends on what runs on this
# machine (a scale on the demo's port, spooler queues), so its exit status is only shown.
check_status=0
ClientName=DEMO QT_QPA_PLATFORM=offscreen "$scratch/root/usr/bin/pesagem_host" --plant "$scratch/plant" --check \
  >"$scratch/check.log" 2>&1 || check_status=$?
cat "$scratch/check.log"
grep -q '^OK   database: reached' "$scratch/check.log" || fail "the installed check did not reach the plant"
grep -q '^OK   ERP objects: ' "$scratch/check.log" || fail "the installed check did not find the ERP objects"
echo "installed check: exit status $check_status"
[ -z "${PESAGEM_PACKAGE_PICTURE:-}" ] || cp "$picture" "$PESAGEM_PACKAGE_PICTURE"
echo "package test: passed (installed host ran from the scratch root; picture of the check list saved)"
