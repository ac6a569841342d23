#!/bin/sh
# The Debian package from end to end: cpack builds it, it is unpacked and laid over /usr and /etc
# in a private mount namespace (nothing of the system changes), its postinst puts the hooks into
# Debian's ppp folders, install-hooks sets them up for a user, and then Debian's own ip-pre-up,
# ip-up and ip-down run with the arguments and environment pppd gives a "pon provider" call, and
# the NetworkManager dispatcher runs the package's script for a mobile broadband connection. The
# user's own dialmeter-cli search then lists both calls with their accounts and provider costs.
# Then prerm takes the hooks out again and leaves the ppp package's own files; postrm keeps the
# configuration and the log on remove and takes them away on purge, leaving the user's settings
# and calls; and the package installs again after the purge.
#
#   deb_end_to_end.sh BUILD_DIR
# Exit status 77 (skipped) when not root, without mount namespaces or overlays, or without
# Debian's ppp scripts.
set -eu
build=$(cd "$1" && pwd)

[ -x /etc/ppp/ip-up ] && [ -x /etc/ppp/ip-pre-up ] && [ -x /etc/ppp/ip-down ] ||
    { echo "SKIP: Debian's ppp package is not installed"; exit 77; }
. "$(dirname "$0")/namespace.sh"
in_private_namespace "$0" "$@"

tmp=$(mktemp -d)
trap 'umount -l /usr /etc /run /var/log 2>/dev/null; rm -rf "$tmp"' EXIT
chmod 0755 "$tmp"
fail() {
    printf 'FAIL: %s\n' "$*" >&2
    exit 1
}

# The package.
(cd "$build" && cpack -G DEB -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip -B "$tmp/package" >"$tmp/cpack.out" 2>&1) || fail "cpack: $(cat "$tmp/cpack.out")"
deb=$(ls "$tmp"/package/dialmeter_*.deb)
dpkg-deb -x "$deb" "$tmp/root"
dpkg-deb -e "$deb" "$tmp/control"
for path in usr/bin/dialmeter usr/bin/dialwatch usr/bin/dialmeter-cli usr/libexec/dialmeter/dialmeter-hook \
    usr/libexec/dialmeter/dialmeter-log usr/share/applications/dialmeter.desktop etc/xdg/autostart/dialwatch.desktop \
    usr/share/icons/hicolor/scalable/apps/dialmeter.svg usr/share/man/man1/dialmeter-cli.1 \
    usr/share/man/man5/dialmeter.ini.5 usr/share/dialmeter/help/index.html \
    usr/lib/NetworkManager/dispatcher.d/90-dialmeter; do
    [ -e "$tmp/root/$path" ] || fail "the package has no /$path"
done
[ ! -e "$tmp/root/etc/ppp" ] || fail "the package ships files of the ppp package's folders"

# Installed: the package's files over the system's, writes to /etc kept apart, a fresh /run and
# /var/log.
mkdir -p "$tmp/etc-upper" "$tmp/etc-work"
mount -t overlay overlay -o "lowerdir=$tmp/root/usr:/usr" /usr 2>/dev/null ||
    { echo "SKIP: no overlay file system"; exit 77; }
mount -t overlay overlay -o "lowerdir=$tmp/root/etc:/etc,upperdir=$tmp/etc-upper,workdir=$tmp/etc-work" /etc
mount -t tmpfs -o mode=0755 tmpfs /run
mount -t tmpfs -o mode=0755 tmpfs /var/log
ls /etc/ppp/ip-up.d >"$tmp/ip-up.d.before"

sh "$tmp/control/postinst" configure || fail "postinst"
for event in ip-pre-up ip-up ip-down; do
    [ -x "/etc/ppp/$event.d/dialmeter" ] || fail "postinst put no hook into /etc/ppp/$event.d"
done
[ "$(stat -c %U:%a /var/log/dialmeter)" = root:755 ] || fail "/var/log/dialmeter: $(stat -c %U:%a /var/log/dialmeter)"

# A user of the machine, and the hooks set up for that user.
uid=4243
user=dmcaller
home=$tmp/home
echo "$user:x:$uid:$uid::$home:/bin/sh" >>/etc/passwd
echo "$user:x:$uid:" >>/etc/group
mkdir "$home"
chown "$uid:$uid" "$home"
/usr/libexec/dialmeter/install-hooks "$user" >"$tmp/install.out" 2>&1 || fail "install-hooks: $(cat "$tmp/install.out")"
as_user() {
    setpriv --reuid=$uid --regid=$uid --init-groups --reset-env -- "$@"
}
settings=$home/.local/share/dialmeter/Dialmeter.ini
[ "$(stat -c %u "$settings")" = $uid ] || fail "the settings are not the user's"
# The user adds the mobile account and keeps every month (the calls lie in a fixed month).
as_user sh -c 'sed -e "s/^ISPFeeIdx=.*/ISPFeeIdx=2/" -e "s/^KeepLast=.*/KeepLast=/" "$1" >"$1.new" &&
    printf "[ISP2]\nAcc=mobile\nMonthly=0\nCharges=2\n" >>"$1.new" && mv "$1.new" "$1"' sh "$settings"

# "pon provider": pppd call provider runs the scripts with an emptied environment of its own.
pppd_env() { # TIME [NAME=VALUE...] SCRIPT ARGUMENTS...
    time=$1
    shift
    env -i CALL_FILE=provider DEVICE=/dev/ttyS0 IFNAME=ppp0 IPLOCAL=10.0.0.2 IPREMOTE=10.0.0.1 \
        SPEED=115200 ORIG_UID=$uid PPPLOGNAME=$user PPPD_PID=$$ DIALMETER_LOG_TIME="11-02-2026 $time" "$@"
}
args="ppp0 /dev/ttyS0 115200 10.0.0.2 10.0.0.1"
pppd_env 09:00:20.00 /etc/ppp/ip-pre-up $args "" || fail "ip-pre-up"
pppd_env 09:00:30.50 /etc/ppp/ip-up $args "" || fail "ip-up"
pppd_env 09:10:30.50 CONNECT_TIME=600 /etc/ppp/ip-down $args "" || fail "ip-down"

# NetworkManager brings up a mobile broadband connection and takes it down.
nm_env() {
    env -i CONNECTION_ID=mobile CONNECTION_UUID=5d0c-11 DEVICE_IFACE=cdc-wdm0 DEVICE_IP_IFACE=wwan0 \
        NM_DISPATCHER_ACTION="$2" DIALMETER_LOG_TIME="11-02-2026 $1" \
        /usr/lib/NetworkManager/dispatcher.d/90-dialmeter wwan0 "$2"
}
nm_env 21:00:00.00 up
nm_env 22:00:00.00 down

log=/var/log/dialmeter/modem.log
expected_log="11-02-2026 09:00:20.00 - Dialing provider
11-02-2026 09:00:30.50 - Connection established at 115200bps.
11-02-2026 09:10:30.50 - Disconnected.
11-02-2026 21:00:00.00 - Dialing mobile
11-02-2026 21:00:00.00 - Connection established at unknownbps.
11-02-2026 22:00:00.00 - Disconnected."
[ "$(tr -d '\r' <"$log")" = "$expected_log" ] || fail "modem log: $(cat -A "$log")"
[ "$(stat -c %U:%a "$log")" = root:644 ] || fail "the log is $(stat -c %U:%a "$log")"

# The user's own search, in the program directory the programs choose for an installed copy.
as_user /usr/bin/dialmeter-cli search --from 2026-11-01 --to 2026-11-30 --format csv >"$tmp/calls.csv" \
    2>"$tmp/search.err" || fail "search: $(cat "$tmp/search.err")"
got=$(tr -d '\r' <"$tmp/calls.csv")
printf '%s\n' "$got" | grep -q '^call,2026-11-02,09:00:30,00:10:00,600,provider,115200,' ||
    fail "no priced call on provider: $got"
printf '%s\n' "$got" | grep -q '^call,2026-11-02,21:00:00,01:00:00,3600,mobile,unknown,' ||
    fail "no priced call on mobile: $got"
printf '%s\n' "$got" | awk -F, '$1 == "call" && !($9 > 0) { bad = 1 } END { exit bad }' ||
    fail "a call without a provider cost: $got"

sh "$tmp/control/prerm" remove || fail "prerm"
for event in ip-pre-up ip-up ip-down; do
    [ ! -e "/etc/ppp/$event.d/dialmeter" ] || fail "prerm left /etc/ppp/$event.d/dialmeter"
done
ls /etc/ppp/ip-up.d | cmp -s - "$tmp/ip-up.d.before" || fail "the ppp package's hooks changed"

# Removed: the configuration and the log stay until a purge.
sh "$tmp/control/postrm" remove || fail "postrm remove"
[ -f /etc/dialmeter/hooks.conf ] || fail "postrm remove took /etc/dialmeter/hooks.conf"
[ "$(tr -d '\r' <"$log")" = "$expected_log" ] || fail "postrm remove changed the log: $(cat -A "$log")"

# Purged: the log's folder goes with all in it (a lock, a rotated log), the configuration too; a
# file of the administrator's in /etc/dialmeter stays, and the user's settings and calls stay.
: >/var/log/dialmeter/.modem.log.lock
: >/var/log/dialmeter/modem.log.1
echo "# the administrator's" >/etc/dialmeter/notes
sh "$tmp/control/postrm" purge 2>"$tmp/purge.err" || fail "postrm purge: $(cat "$tmp/purge.err")"
for gone in /var/log/dialmeter /run/dialmeter /etc/dialmeter/hooks.conf; do
    [ ! -e "$gone" ] || fail "postrm purge left $gone"
done
[ -f /etc/dialmeter/notes ] || fail "postrm purge took a file that is not Dialmeter's"
rm /etc/dialmeter/notes
sh "$tmp/control/postrm" purge || fail "postrm purge, again"
[ ! -e /etc/dialmeter ] || fail "postrm purge left /etc/dialmeter"
[ -s "$settings" ] && [ -s "$home/.local/share/dialmeter/Modem.dat" ] || fail "the purge took the user's files"

# Installed again: the hooks, the folders and a new log, and the next call is logged.
sh "$tmp/control/postinst" configure || fail "postinst after the purge"
for event in ip-pre-up ip-up ip-down; do
    [ -x "/etc/ppp/$event.d/dialmeter" ] || fail "postinst after the purge put no hook into /etc/ppp/$event.d"
done
/usr/libexec/dialmeter/install-hooks "$user" >"$tmp/install.out" 2>&1 || fail "install-hooks again: $(cat "$tmp/install.out")"
[ "$(stat -c %U:%a /var/log/dialmeter)" = root:755 ] || fail "/var/log/dialmeter again: $(stat -c %U:%a /var/log/dialmeter)"
pppd_env 10:00:00.00 /etc/ppp/ip-pre-up $args "" || fail "ip-pre-up after the reinstall"
[ "$(tr -d '\r' <"$log")" = "11-02-2026 10:00:00.00 - Dialing provider" ] ||
    fail "modem log after the reinstall: $(cat -A "$log")"
printf "%s\n" "$got"
echo "Debian package end to end: passed"
