#!/bin/sh
# The modem log writer: the lines it writes, and the logs it refuses (a link, a FIFO, a folder on
# the way that is a link or that others can write, and as root the folder a user owns, where the
# user could swap the log for a link to a root-only file at any moment).
#
#   log_writer_test.sh DIALMETER_LOG
set -eu
writer=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
    printf 'FAIL (%s): %s\n' "$case" "$*" >&2
    failures=$((failures + 1))
}
DIALMETER_LOG_TIME="11-02-2026 09:00:00.10"
export DIALMETER_LOG_TIME

# The lines.
case="lines"
log=$tmp/new/folder/modem.log
(umask 077 && "$writer" "$log" dial "my-peer
x") || fail "dial"
"$writer" "$log" dial-once other || fail "dial-once"
"$writer" "$log" connect 00115200 || fail "connect"
"$writer" "$log" connect 0 || fail "connect 0"
"$writer" "$log" disconnect || fail "disconnect"
"$writer" "$log" dial-once "" || fail "dial-once after a hang-up"
expected="11-02-2026 09:00:00.10 - Dialing my_peer_x
11-02-2026 09:00:00.10 - Connection established at 115200bps.
11-02-2026 09:00:00.10 - Connection established at unknownbps.
11-02-2026 09:00:00.10 - Disconnected.
11-02-2026 09:00:00.10 - Dialing modem"
[ "$(tr -d '\r' <"$log")" = "$expected" ] || fail "log: $(cat -A "$log")"
[ "$(grep -c "$(printf '\r')\$" "$log")" -eq 5 ] || fail "a line without CR LF"
[ "$(stat -c %a "$log")" = 644 ] || fail "a new log's mode is $(stat -c %a "$log")"
[ "$(stat -c %a "$tmp/new/folder")" = 755 ] || fail "a new folder's mode is $(stat -c %a "$tmp/new/folder")"

# Bad command lines: status 2, nothing written.
for args in "" "$log" "$log dial" "$log dial a b" "$log connect" "$log disconnect x" "$log hangup" \
    "relative.log disconnect" "$tmp/../x.log disconnect"; do
    case="command line: $args"
    status=0
    # shellcheck disable=SC2086
    "$writer" $args 2>/dev/null || status=$?
    [ "$status" -eq 2 ] || fail "status $status, not 2"
done
case="bad DIALMETER_LOG_TIME"
status=0
DIALMETER_LOG_TIME="2026-11-02 09:00" "$writer" "$log" disconnect 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "status $status, not 2"

# Refused logs: status 1 with a reason, and the file they lead to unchanged.
mkdir -p "$tmp/safe" "$tmp/open" "$tmp/sticky"
printf 'secret\n' >"$tmp/safe/secret"
chmod 0600 "$tmp/safe/secret"
ln -s "$tmp/safe/secret" "$tmp/safe/link.log"
mkfifo "$tmp/safe/fifo.log"
ln -s "$tmp/safe" "$tmp/linked-folder"
chmod 0777 "$tmp/open"
chmod 1777 "$tmp/sticky"
refused() { # NAME LOG REASON
    case=$1
    status=0
    "$writer" "$2" disconnect 2>"$tmp/err" || status=$?
    [ "$status" -eq 1 ] || fail "status $status, not 1"
    grep -q -- "$3" "$tmp/err" || fail "reason: $(cat "$tmp/err")"
    [ "$(cat "$tmp/safe/secret")" = secret ] || fail "the file behind the link was written"
    [ "$(stat -c %a "$tmp/safe/secret")" = 600 ] || fail "the file behind the link changed its mode"
}
refused "the log is a link" "$tmp/safe/link.log" "symbolic link"
refused "the log is a FIFO" "$tmp/safe/fifo.log" "not a regular file"
refused "a folder on the way is a link" "$tmp/linked-folder/secret" "symbolic link"
refused "others can write the folder" "$tmp/open/modem.log" "others can write"
refused "a sticky folder is the log's own" "$tmp/sticky/modem.log" "others can write"
[ ! -e "$tmp/open/modem.log" ] && [ ! -e "$tmp/sticky/modem.log" ] || fail "a refused log was made"

# As root: a log in a folder a user owns. Whether the log is a plain file or already a link to a
# root-only file when the writer looks, it is refused, so the user gains nothing by swapping it.
if [ "$(id -u)" -eq 0 ]; then
    mkdir "$tmp/users"
    chown 4242:4242 "$tmp/users"
    : >"$tmp/users/plain.log"
    chown 4242:4242 "$tmp/users/plain.log"
    ln -s "$tmp/safe/secret" "$tmp/users/swapped.log"
    refused "root: a plain log in a user's folder" "$tmp/users/plain.log" "another user owns"
    refused "root: the log swapped for a link in a user's folder" "$tmp/users/swapped.log" "another user owns"
    [ ! -s "$tmp/users/plain.log" ] || fail "root wrote into a user's folder"
else
    echo "root cases skipped: not root"
fi

[ "$failures" -eq 0 ] || exit 1
echo "log writer: passed"
