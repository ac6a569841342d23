#!/bin/sh
# `cmake --install` keeps every file below the prefix it is given, but for a system install
# (prefix /usr), whose autostart entry the desktop reads from /etc. DESTDIR shows where each file
# would land without touching the machine.
#
#   install_prefix_test.sh BUILD_DIR
set -eu
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
    printf 'FAIL: %s\n' "$*" >&2
    exit 1
}

DESTDIR="$tmp/folder" cmake --install "$build" --prefix /opt/dm >"$tmp/out" 2>&1 || fail "install: $(cat "$tmp/out")"
outside=$(cd "$tmp/folder" && find . -mindepth 1 \( -path ./opt -o -path ./opt/dm -o -path './opt/dm/*' \) -prune -o -print)
[ -z "$outside" ] || fail "an install below /opt/dm wrote outside it: $outside"
[ -f "$tmp/folder/opt/dm/etc/xdg/autostart/dialwatch.desktop" ] || fail "no autostart entry below the prefix"

DESTDIR="$tmp/system" cmake --install "$build" --prefix /usr >"$tmp/out" 2>&1 || fail "install: $(cat "$tmp/out")"
[ -f "$tmp/system/etc/xdg/autostart/dialwatch.desktop" ] || fail "a system install has no /etc/xdg/autostart entry"
[ ! -e "$tmp/system/usr/etc" ] || fail "a system install wrote /usr/etc"
echo "PASS"
