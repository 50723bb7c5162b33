#!/usr/bin/env bash
# Builds the Debian package from a build tree and inspects it: its files, its
# fields, and a clean install and removal in a private dpkg root.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G DEB -B "$work" >/dev/null)
deb=$(ls "$work"/battlebroker_*.deb)
contents=$(dpkg-deb -c "$deb")
fail() { echo "package: $*" >&2; exit 1; }
grep -q ' ./usr/games/battlebroker$' <<<"$contents" || fail "no /usr/games/battlebroker"
grep -q ' ./usr/share/man/man6/battlebroker.6.gz$' <<<"$contents" || fail "no manual page in section 6"
grep -q ' ./usr/share/doc/battlebroker/copyright$' <<<"$contents" || fail "no copyright file"
grep -q ' ./usr/share/doc/battlebroker/changelog.gz$' <<<"$contents" || fail "no changelog"
[[ $(dpkg-deb -f "$deb" Package) == battlebroker ]] || fail "wrong name"
[[ $(dpkg-deb -f "$deb" Section) == games ]] || fail "not in section games"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libtinfo6; do grep -q "$lib" <<<"$depends" || fail "does not depend on $lib"; done
# Every shared library the program needs is one of the dependencies.
dpkg-deb -x "$deb" "$work/unpacked"
for needed in $(objdump -p "$work/unpacked/usr/games/battlebroker" | awk '/NEEDED/ {print $2}'); do
  case $needed in
    libc.so.6|libm.so.6|ld-linux*) ;;
    libtinfo.so.6) ;;
    *) fail "needs $needed, which no dependency provides" ;;
  esac
done
# What a distribution checks: no error and no warning from lintian.
if command -v lintian >/dev/null; then
  report=$(lintian --pedantic "$deb" 2>&1 | grep -v '^running with root privileges' || true)
  if grep -qE '^[EW]: ' <<<"$report"; then
    echo "$report" >&2
    fail "lintian reports errors or warnings"
  fi
fi
# Installs and removes cleanly.
root="$work/root"
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --force-not-root -i "$deb" >/dev/null 2>&1 || fail "does not install"
[[ -x "$root/usr/games/battlebroker" ]] || fail "program not installed"
[[ -f "$root/usr/share/man/man6/battlebroker.6.gz" ]] || fail "manual page not installed"
dpkg --root="$root" --force-not-root -r battlebroker >/dev/null 2>&1 || fail "does not remove"
[[ ! -e "$root/usr/games/battlebroker" ]] || fail "program left behind"
[[ ! -e "$root/usr/share/man/man6/battlebroker.6.gz" ]] || fail "manual page left behind"
echo "package $(basename "$deb") is whole"
