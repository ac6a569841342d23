#!/bin/sh
# The unit, window and process tests on a machine where a call is up: in a private mount namespace,
# a pppd runs with its ppp0 up under a copy of /sys/class/net, its pid files and the hooks' link
# file naming another connection lie in /run, /etc/dialmeter holds a hooks configuration, pppd is
# installed when it was not and gone when it was, and the system bus is nowhere. First
# dialmeter-cli, left to the system's own places, must see that call; then every test must pass as
# it does on a machine without it.
#
#   planted_state_test.sh SOURCE_DIR BUILD_DIR [JOBS]
# Exit status 77 (skipped) when not root or without mount namespaces.
set -eu
src=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
jobs=${3:-4}

. "$src/packaging/tests/namespace.sh"
in_private_namespace "$0" "$@"

tmp=$(mktemp -d)
pppd=
clean_up() {
    [ -z "$pppd" ] || kill "$pppd" 2>/dev/null
    for mounted in /usr/sbin /etc /run /sys/class/net "$tmp"/layers/*; do
        if mountpoint -q "$mounted"; then umount "$mounted" || true; fi
    done
    rm -rf "$tmp"
}
trap clean_up EXIT
fail() {
    printf 'FAIL: %s\n' "$*" >&2
    exit 1
}

# DIR as it is, with what is written to it kept in the namespace (an overlay); fails where
# overlays cannot be stacked.
writable_copy() { # DIR
    name=$(basename "$1")
    mkdir -p "$tmp/layers/$name"
    mount -t tmpfs tmpfs "$tmp/layers/$name"
    mkdir "$tmp/layers/$name/upper" "$tmp/layers/$name/work"
    mount -t overlay overlay \
        -o "lowerdir=$1,upperdir=$tmp/layers/$name/upper,workdir=$tmp/layers/$name/work" "$1" 2>/dev/null
}

# A pppd (a process of that name) serving ppp0, which is up.
cp /bin/sleep "$tmp/pppd"
"$tmp/pppd" 3600 &
pppd=$!
mkdir "$tmp/net"
for interface in /sys/class/net/*; do
    [ -e "$interface" ] && ln -s "$(readlink -f "$interface")" "$tmp/net/${interface##*/}"
done
rm -f "$tmp/net/ppp0"
mkdir "$tmp/net/ppp0"
echo 512 >"$tmp/net/ppp0/type"
echo 0x1091 >"$tmp/net/ppp0/flags"
mount --bind "$tmp/net" /sys/class/net

writable_copy /run || mount -t tmpfs tmpfs /run
mkdir -p /run/dialmeter
printf 'name=planted\ninterface=ppp0\npid=%s\n' "$pppd" >/run/dialmeter/link
printf '%s\nppp0\n' "$pppd" >/run/ppp-planted.pid
printf '%s\n' "$pppd" >/run/ppp0.pid
# /etc only where it can be kept whole.
if writable_copy /etc; then
    mkdir -p /etc/dialmeter
    printf 'LOG=%s/planted.log\nDIR=%s/planted\nUSER=root\n' "$tmp" "$tmp" >/etc/dialmeter/hooks.conf
fi
# pppd installed where it is not, and gone where it is.
if writable_copy /usr/sbin; then
    if [ -e /usr/sbin/pppd ]; then rm -f /usr/sbin/pppd; else cp "$tmp/pppd" /usr/sbin/pppd; fi
fi
DBUS_SYSTEM_BUS_ADDRESS=unix:path=$tmp/no-bus
export DBUS_SYSTEM_BUS_ADDRESS

# The call is live for the programs' own back end.
mkdir "$tmp/program"
cp "$src/packaging/Dialmeter.ini.example" "$tmp/program/Dialmeter.ini"
status=$(env -u DIALMETER_SYSTEM_ROOT -u DIALMETER_STATE_DIR \
    "$build/bin/dialmeter-cli" status --dir "$tmp/program" --format json 2>&1) || fail "status: $status"
case $status in
*'"connected": true'*) ;;
*) fail "dialmeter-cli does not see the planted call: $status" ;;
esac

ctest --test-dir "$build" -L '^(unit|gui|process)$' -E '^planted_host_state$' -j "$jobs" --timeout 300 \
    --output-on-failure || fail "a test depends on the machine's own dial-up state"
echo "tests on a machine with a call up: passed"
