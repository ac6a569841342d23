#!/bin/sh
# The modem log writer: the lines it writes, and the logs it refuses (a link, a FIFO, a folder on
# the way that is a link or that others can write, and as root the folder a user owns, where the
# user could swap the log for a link to a root-only file at any moment); its lock, which no reader
# of the log can hold; a write cut short, which leaves no part of a line.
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

# The writers take turns on a lock file of their own beside the log, which only they can open: a
# reader of the log, who can lock it through a read-only descriptor, holds no writer up.
case="a reader locks the log"
log=$tmp/locked/modem.log
"$writer" "$log" dial first || fail "first line"
mkfifo "$tmp/ready" "$tmp/release"
(
    exec 9<"$log"
    flock -x 9
    echo >"$tmp/ready"
    read -r _ <"$tmp/release"
) &
read -r _ <"$tmp/ready"
status=0
timeout 20 "$writer" "$log" disconnect 2>"$tmp/err" || status=$?
echo >"$tmp/release"
wait
[ "$status" -eq 0 ] || fail "status $status: $(cat "$tmp/err")"
[ "$(tr -d '\r' <"$log" | tail -n 1)" = "11-02-2026 09:00:00.10 - Disconnected." ] || fail "log: $(cat -A "$log")"
case="the writers' lock file"
[ "$(stat -c %u:%a "$tmp/locked/.modem.log.lock")" = "$(id -u):600" ] ||
    fail "the lock file is $(stat -c %u:%a "$tmp/locked/.modem.log.lock")"
chmod 0644 "$tmp/locked/.modem.log.lock" 2>/dev/null || :
"$writer" "$log" disconnect || fail "with a lock file others could open"
[ "$(stat -c %a "$tmp/locked/.modem.log.lock")" = 600 ] || fail "an open lock file was not closed to others"

# A short write leaves no part of a line behind: the log is cut back to its old length, so that
# once there is room again the next line is whole, not joined to a fragment. Here the file size
# limit cuts the write short (SIGXFSZ ignored, as a full disk does without a signal).
case="a short write"
log=$tmp/short/modem.log
mkdir -m 0755 "$tmp/short"
line="11-02-2026 09:00:00.10 - Dialing peer"
i=0
while [ $i -lt 25 ]; do printf '%s\r\n' "$line"; i=$((i + 1)); done >"$log" # 975 bytes
status=0
sh -c 'trap "" XFSZ; exec prlimit --fsize=1000 "$@"' sh "$writer" "$log" disconnect 2>"$tmp/err" || status=$?
[ "$status" -eq 1 ] || fail "status $status, not 1"
grep -q "cannot write to $log" "$tmp/err" || fail "reason: $(cat "$tmp/err")"
[ "$(stat -c %s "$log")" -eq 975 ] || fail "the log is $(stat -c %s "$log") bytes, not 975: $(tail -c 60 "$log" | cat -A)"
"$writer" "$log" disconnect || fail "with room again"
[ "$(tail -n 1 "$log" | tr -d '\r')" = "11-02-2026 09:00:00.10 - Disconnected." ] || fail "log: $(tail -c 80 "$log" | cat -A)"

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
    # A lock file of the writers that a user owns, the user could hold: it is refused.
    mkdir -m 0755 "$tmp/theirs"
    : >"$tmp/theirs/.modem.log.lock"
    chown 4242:4242 "$tmp/theirs/.modem.log.lock"
    refused "root: a user's lock file" "$tmp/theirs/modem.log" "another user owns"
    # A full disk (a small file system in a private mount namespace): the line is not left in
    # part, and once space is freed the next one is whole.
    case="root: a full disk"
    if unshare -m true 2>/dev/null; then
        mkdir -m 0755 "$tmp/disk"
        status=0
        unshare -m sh -c '
            set -eu
            mount --make-rprivate /
            mount -t tmpfs -o size=8k,mode=0755 dialmeter-test "$2"
            head -c 4096 /dev/zero >"$2/filler"
            head -c 4080 /dev/zero | tr "\0" x >"$2/modem.log"
            status=0
            "$1" "$2/modem.log" disconnect 2>"$3" || status=$?
            [ "$status" -eq 1 ] || { echo "status $status, not 1"; exit 1; }
            grep -q "No space left" "$3" || { echo "reason: $(cat "$3")"; exit 1; }
            [ "$(stat -c %s "$2/modem.log")" -eq 4080 ] || { echo "a part of the line was left"; exit 1; }
            rm "$2/filler"
            "$1" "$2/modem.log" disconnect || { echo "with room again"; exit 1; }
            [ "$(tail -c 40 "$2/modem.log" | tr -d "\r")" = "11-02-2026 09:00:00.10 - Disconnected." ] ||
                { echo "log: $(tail -c 60 "$2/modem.log" | cat -A)"; exit 1; }
        ' sh "$writer" "$tmp/disk" "$tmp/err" >"$tmp/out" 2>&1 || status=$?
        [ "$status" -eq 0 ] || fail "$(cat "$tmp/out")"
    else
        echo "full disk case skipped: no private mount namespace (unshare -m)"
    fi
else
    echo "root cases skipped: not root"
fi

[ "$failures" -eq 0 ] || exit 1
echo "log writer: passed"
