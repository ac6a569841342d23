#!/bin/sh
# install-hooks as root against a user who attacks it through the home folder. Runs in a private
# mount namespace, where a copy of /etc/passwd and /etc/group knows the test's user, and installs
# below a temporary root (DIALMETER_ROOT); the system's own files are never touched.
#
#   install_hooks_test.sh SOURCE_DIR BIN_DIR
# Exit status 77 (skipped) when not root or without mount namespaces.
set -eu
src=$(cd "$1" && pwd)
bin=$(cd "$2" && pwd)

. "$src/packaging/tests/namespace.sh"
in_private_namespace "$0" "$@"

. "$src/packaging/tests/host_state.sh"
host_before=$(dialmeter_host_state)
tmp=$(mktemp -d)
trap 'umount /etc/passwd /etc/group 2>/dev/null; rm -rf "$tmp"' EXIT
chmod 0755 "$tmp"
uid=4242
user=dmhooks
home=$tmp/home
cp /etc/passwd "$tmp/passwd"
cp /etc/group "$tmp/group"
echo "$user:x:$uid:$uid::$home:/bin/sh" >>"$tmp/passwd"
echo "$user:x:$uid:" >>"$tmp/group"
mount --bind "$tmp/passwd" /etc/passwd
mount --bind "$tmp/group" /etc/group

failures=0
fail() {
    printf 'FAIL (%s): %s\n' "$case" "$*" >&2
    failures=$((failures + 1))
}
owner() { stat -c %u:%a -- "$1"; }
expect_owner() { # PATH UID:MODE
    [ "$(owner "$1")" = "$2" ] || fail "$1 is $(owner "$1" 2>&1), not $2"
}

# A fresh home and root for each case; SETUP then shapes the home as the user would.
run_case() { # NAME SETUP [OPTIONS...]
    case=$1
    setup=$2
    shift 2
    rm -rf "$home" "$tmp/root" "$tmp/outside"
    mkdir -p "$home" "$tmp/root/etc/ppp/ip-up.d" "$tmp/root/etc/ppp/ip-down.d" "$tmp/root/etc/ppp/ip-pre-up.d" \
        "$tmp/outside"
    chown "$uid:$uid" "$home"
    # Debian's own ip-pre-up, which runs ip-pre-up.d, and another package's hook of the same name.
    printf '#!/bin/sh\nrun-parts /etc/ppp/ip-pre-up.d\n' >"$tmp/root/etc/ppp/ip-pre-up"
    printf '#!/bin/sh\n# not ours\n' >"$tmp/root/etc/ppp/ip-down.d/dialmeter"
    (cd "$home" && setpriv --reuid=$uid --regid=$uid --clear-groups sh -c "$setup")
    status=0
    DIALMETER_ROOT=$tmp/root DIALMETER_BIN=$bin sh "$src/scripts/install-hooks" "$user" "$@" \
        >"$tmp/out" 2>&1 || status=$?
    etc=$tmp/root/etc
}

# The configuration and the hooks stay root's, whatever the home holds.
check_system_part() {
    expect_owner "$etc/dialmeter" 0:755
    expect_owner "$etc/dialmeter/hooks.conf" 0:644
    grep -qx "USER=$user" "$etc/dialmeter/hooks.conf" || fail "hooks.conf: $(cat "$etc/dialmeter/hooks.conf")"
    expect_owner "$etc/ppp/ip-pre-up.d/dialmeter" 0:755
    expect_owner "$etc/ppp/ip-up.d/dialmeter" 0:755
    grep -q 'not ours' "$etc/ppp/ip-down.d/dialmeter" || fail "another package's ip-down.d/dialmeter was replaced"
    [ "$(cat "$etc/ppp/ip-pre-up")" = "$(printf '#!/bin/sh\nrun-parts /etc/ppp/ip-pre-up.d')" ] ||
        fail "Debian's ip-pre-up was changed"
    expect_owner "$tmp/root/var/log/dialmeter" 0:755
    expect_owner "$tmp/root/var/log/dialmeter/modem.log" 0:644
    expect_owner "$tmp/root/usr/local/libexec/dialmeter/dialmeter-log" 0:755
}

# Default path: every folder the settings need is the user's.
run_case "default path" ":"
[ "$status" -eq 0 ] || fail "status $status: $(cat "$tmp/out")"
check_system_part
for path in .local .local/share .local/share/dialmeter; do
    expect_owner "$home/$path" $uid:755
done
expect_owner "$home/.local/share/dialmeter/Dialmeter.ini" $uid:644
grep -qx 'LogFile=/var/log/dialmeter/modem.log' "$home/.local/share/dialmeter/Dialmeter.ini" ||
    fail "the settings do not name the log"

# ~/.local/share is a link to the configuration folder: root chowns and writes nothing there,
# and the user (who cannot write it) makes no settings in it.
run_case "~/.local/share links to /etc" "mkdir .local && ln -s $tmp/root/etc .local/share"
[ "$status" -eq 0 ] || fail "status $status: $(cat "$tmp/out")"
check_system_part
[ ! -e "$etc/dialmeter/Dialmeter.ini" ] || fail "settings were written into the configuration folder"
grep -q "could not make" "$tmp/out" || fail "no word that the settings were not made: $(cat "$tmp/out")"

# A dangling Dialmeter.ini link: its target is never made.
run_case "dangling Dialmeter.ini" \
    "mkdir -p .local/share/dialmeter && ln -s $tmp/outside/nologin .local/share/dialmeter/Dialmeter.ini"
[ "$status" -eq 0 ] || fail "status $status: $(cat "$tmp/out")"
check_system_part
[ ! -e "$tmp/outside/nologin" ] || fail "the link's target was created"
[ -L "$home/.local/share/dialmeter/Dialmeter.ini" ] || fail "the link was replaced"

# A log in a folder the user owns: refused before anything is written there.
run_case "log in the user's folder" ":"
rm -f "$tmp/root/var/log/dialmeter/modem.log"
chown $uid:$uid "$tmp/root/var/log/dialmeter"
status=0
DIALMETER_ROOT=$tmp/root DIALMETER_BIN=$bin sh "$src/scripts/install-hooks" "$user" >"$tmp/out" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "status $status, not 1"
grep -q "not owned by root" "$tmp/out" || fail "no reason given: $(cat "$tmp/out")"
[ ! -e "$tmp/root/var/log/dialmeter/modem.log" ] || fail "the log was made in the user's folder"

# The configuration folder is a link (to a folder the user owns): refused.
run_case "/etc/dialmeter is a link" "mkdir mine" --dir "$home/mine"
rm -rf "$etc/dialmeter"
ln -s "$home/mine" "$etc/dialmeter"
status=0
DIALMETER_ROOT=$tmp/root DIALMETER_BIN=$bin sh "$src/scripts/install-hooks" "$user" >"$tmp/out" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "status $status, not 1"
[ ! -e "$home/mine/hooks.conf" ] || fail "hooks.conf was written through the link"

case="the machine's own folders"
host_state_unchanged "$host_before" || fail "install-hooks wrote outside its root"
[ "$failures" -eq 0 ] || exit 1
echo "install-hooks against a hostile home: passed"
