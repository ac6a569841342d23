#!/bin/sh
# Runs the ppp and NetworkManager hooks as pppd and the dispatcher would (arguments and
# environment, a configuration in a temporary directory), then one capture and one search through
# dialmeter-cli, and checks the log lines, the session store and the priced calls. The hooks get a
# state folder, a system root and an nmcli of the test's own, and the machine's /run, /etc and
# /var/log are left as they were.
#
#   hooks_end_to_end.sh DIALMETER_CLI SOURCE_DIR
set -eu
cli=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
src=$2

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
. "$src/packaging/tests/host_state.sh"
host_before=$(dialmeter_host_state)
# The hooks as installed: the scripts beside the log writer that was built with dialmeter-cli.
ppp=$tmp/libexec
mkdir -p "$ppp"
cp "$src/packaging/ppp/dialmeter-hook" "$src/packaging/ppp/dialmeter-connect" "$(dirname "$cli")/dialmeter-log" "$ppp"
prog=$tmp/program
log=$tmp/log/modem.log
mkdir -p "$prog"

fail() {
    printf 'FAIL: %s\n' "$*" >&2
    exit 1
}

# Hook configuration: this user, so the capture runs without switching users.
cat >"$tmp/hooks.conf" <<CONF
# test configuration
LOG=$log
DIR="$prog"
USER=$(id -un)
CLI=$cli
CONF
export DIALMETER_HOOKS_CONF="$tmp/hooks.conf" DIALMETER_STATE_DIR="$tmp/run" DIALMETER_SYSTEM_ROOT="$tmp/system"
mkdir -p "$tmp/system/sys/class/net"
# NetworkManager's answer for the type of a connection, and who asked for it.
cat >"$tmp/nmcli" <<'NMCLI'
#!/bin/sh
printf '%s\n' "$*" >>"${0%/*}/nmcli.asked"
case $5 in
5d0c-11) echo gsm ;;
eth) echo 802-3-ethernet ;;
esac
NMCLI
chmod +x "$tmp/nmcli"
export DIALMETER_NMCLI="$tmp/nmcli"

# The example settings with two accounts and no pruning (the calls lie in a fixed month).
sed -e "s|^LogFile=.*|LogFile=$log|" -e 's/^ISPFeeIdx=.*/ISPFeeIdx=2/' -e 's/^KeepLast=.*/KeepLast=/' \
    "$src/packaging/Dialmeter.ini.example" >"$prog/Dialmeter.ini"
printf '\n[ISP2]\nAcc=mobile\nMonthly=0\nCharges=2\n' >>"$prog/Dialmeter.ini"

link() { # the simulated dial-up service answers the connection's name to the capture
    printf 'connected=%s\nname=%s\n' "$1" "$2" >"$prog/dialup-sim.state"
}
at() { DIALMETER_LOG_TIME="11-02-2026 $1"; export DIALMETER_LOG_TIME; }

# The hooks name the call of the link they run for, whatever connection the back end of a capture
# would see at that moment.
# Call 1: "pon provider" dials through the connect wrapper (the pre-up hook then adds no second
# dial line), 115200 bps, 10 minutes in the day band.
link no ""
export CALL_FILE=provider LINKNAME=other IFNAME=ppp0
at 09:00:00.10
status=0
"$ppp/dialmeter-connect" sh -c 'exit 3' || status=$?
[ "$status" -eq 3 ] || fail "the connect wrapper returned $status instead of the dialler's 3"
at 09:00:20.00
"$ppp/dialmeter-hook" ppp-pre-up ppp0 /dev/ttyS0 115200 10.0.0.2 10.0.0.1 ""
link yes other
at 09:00:30.50
SPEED=115200 "$ppp/dialmeter-hook" ppp-up ppp0 /dev/ttyS0 115200 10.0.0.2 10.0.0.1 ""
# The link file tells the pppd back end of dialwatch the same name.
[ "$(cat "$tmp/run/link")" = "$(printf 'name=provider\ninterface=ppp0\npid=')" ] || fail "link file: $(cat "$tmp/run/link")"
at 09:10:30.50
CONNECT_TIME=600 "$ppp/dialmeter-hook" ppp-down ppp0 /dev/ttyS0 115200 10.0.0.2 10.0.0.1 ""
[ ! -e "$tmp/run/link" ] || fail "the link file outlived the link"
link no ""

# Call 2: no connect wrapper, so the pre-up hook logs the dial; no CALL_FILE but a peer name;
# pppd knows no speed; 30 minutes in the evening band on the second account.
unset CALL_FILE
export PEERNAME=mobile LINKNAME=
at 20:00:00.00
"$ppp/dialmeter-hook" ppp-pre-up ppp1 /dev/ttyUSB0 0 10.1.0.2 10.1.0.1 ""
link yes other
at 20:00:40.00
SPEED=0 "$ppp/dialmeter-hook" ppp-up ppp1 /dev/ttyUSB0 0 10.1.0.2 10.1.0.1 ""
at 20:30:40.00
"$ppp/dialmeter-hook" ppp-down ppp1 /dev/ttyUSB0 0 10.1.0.2 10.1.0.1 ""
link no ""
unset PEERNAME LINKNAME IFNAME

# Call 3: NetworkManager brings up a mobile broadband link without pppd; its ppp links and other
# connections are left to pppd's hooks. One hour in the evening band.
export CONNECTION_ID=mobile CONNECTION_UUID=5d0c-11 DEVICE_IFACE=cdc-wdm0 DEVICE_IP_IFACE=wwan0
link yes other
at 21:00:00.00
"$ppp/dialmeter-hook" nm wwan0 up
DEVICE_IFACE=ppp0 DEVICE_IP_IFACE=ppp0 "$ppp/dialmeter-hook" nm ppp0 up
DEVICE_IFACE=eth0 DEVICE_IP_IFACE=eth0 CONNECTION_UUID=eth "$ppp/dialmeter-hook" nm eth0 up
# A modem whose interface is a ppp one (type 512 below the system root) is left to pppd's hooks.
mkdir -p "$tmp/system/sys/class/net/wwan1"
echo 512 >"$tmp/system/sys/class/net/wwan1/type"
DEVICE_IFACE=cdc-wdm1 DEVICE_IP_IFACE=wwan1 CONNECTION_UUID=5d0c-11 "$ppp/dialmeter-hook" nm wwan1 up
[ "$(cat "$tmp/nmcli.asked")" = "$(printf '%s\n' "-g connection.type connection show 5d0c-11" \
    "-g connection.type connection show eth")" ] ||
    fail "nmcli was asked: $(cat "$tmp/nmcli.asked")"
at 22:00:00.00
"$ppp/dialmeter-hook" nm wwan0 down
"$ppp/dialmeter-hook" nm wwan0 down
DEVICE_IFACE=eth0 DEVICE_IP_IFACE=eth0 CONNECTION_UUID=eth "$ppp/dialmeter-hook" nm eth0 down
link no ""
unset CONNECTION_ID CONNECTION_UUID DEVICE_IFACE DEVICE_IP_IFACE DIALMETER_LOG_TIME

# The log: exactly these lines, CR LF after each, readable by everyone.
expected_log="11-02-2026 09:00:00.10 - Dialing provider
11-02-2026 09:00:30.50 - Connection established at 115200bps.
11-02-2026 09:10:30.50 - Disconnected.
11-02-2026 20:00:00.00 - Dialing mobile
11-02-2026 20:00:40.00 - Connection established at unknownbps.
11-02-2026 20:30:40.00 - Disconnected.
11-02-2026 21:00:00.00 - Dialing mobile
11-02-2026 21:00:00.00 - Connection established at unknownbps.
11-02-2026 22:00:00.00 - Disconnected."
[ "$(tr -d '\r' <"$log")" = "$expected_log" ] || fail "modem log:
$(cat -A "$log")"
[ "$(grep -c "$(printf '\r')\$" "$log")" -eq 9 ] || fail "every log line ends with CR LF"
[ "$(stat -c %a "$log")" = 644 ] || fail "the log's mode is $(stat -c %a "$log")"

# The hooks' captures stored the dial lines with the name of the link that was up.
expected_store="11-02-2026 09:00:00.10 - Dialing provider-provider
11-02-2026 09:00:30.50 - Connection established at 115200bps.
11-02-2026 09:10:30.50 - Disconnected.
11-02-2026 20:00:00.00 - Dialing mobile-mobile
11-02-2026 20:00:40.00 - Connection established at unknownbps.
11-02-2026 20:30:40.00 - Disconnected.
11-02-2026 21:00:00.00 - Dialing mobile-mobile
11-02-2026 21:00:00.00 - Connection established at unknownbps.
11-02-2026 22:00:00.00 - Disconnected."
[ "$(tr -d '\r' <"$prog/Modem.dat")" = "$expected_store" ] || fail "session store:
$(cat -A "$prog/Modem.dat")"

# One more capture changes nothing; the search prices the three calls.
LC_ALL=C "$cli" capture --dir "$prog" >/dev/null || fail "capture failed"
[ "$(tr -d '\r' <"$prog/Modem.dat")" = "$expected_store" ] || fail "a second capture changed the store"
LC_ALL=C "$cli" search --dir "$prog" --from 2026-11-01 --to 2026-11-30 --format csv >"$tmp/calls.csv" ||
    fail "search failed"
got=$(tr -d "\r" <"$tmp/calls.csv")
expected_calls="kind,date,start,duration,duration_seconds,account,speed,phone,isp,total
call,2026-11-02,09:00:30,00:10:00,600,provider,115200,1.2,0.1667,1.3667
call,2026-11-02,20:00:40,00:30:00,1800,mobile,unknown,1.8,1,2.8
call,2026-11-02,21:00:00,01:00:00,3600,mobile,unknown,3.6,2,5.6"
[ "$(printf "%s\n" "$got" | sed -n 1,4p)" = "$expected_calls" ] || fail "search:
$got"
LC_ALL=C "$cli" search --dir "$prog" --from 2026-11-01 --to 2026-11-30 --format csv --totals >"$tmp/totals.csv" ||
    fail "search --totals failed"
got=$(tr -d "\r" <"$tmp/totals.csv" | sed -n 2p)
[ "$(printf "%s\n" "$got" | cut -d, -f4,11)" = "3,9.7667" ] || fail "search totals:
$got"
# Each pppd below is one process named pppd, the hooks its descendants, as under the real one.
cp /bin/sh "$tmp/pppd"
store_has() { grep -q "^$1$(printf '\r')\$" "$prog/Modem.dat" || fail "the store has no line '$1':
$(cat -A "$prog/Modem.dat")"; }

# A dial that fails (a busy line: pppd ends before ip-up, so no ip-down runs) leaves its link
# file behind, with the pid of its pppd.
CALL_FILE=busy DIALMETER_LOG_TIME="11-03-2026 08:00:00.00" "$tmp/pppd" -c '"$0" sh -c "exit 1"; exit 0' \
    "$ppp/dialmeter-connect"
grep -q '^pid=[0-9][0-9]*$' "$tmp/run/link" || fail "the link file names no pppd: $(cat "$tmp/run/link")"

# One link of a pppd, IPPARAM its sixth argument: pre-up, up and down. The link file while the
# link is up goes to link.seen.
ppp_link() { # IPPARAM HH:MM
    "$tmp/pppd" -c '
        hook=$0 minute=$2
        set -- ppp0 /dev/ttyUSB0 0 10.5.0.2 10.5.0.1 "$1"
        DIALMETER_LOG_TIME="11-03-2026 20:$minute:00.00" "$hook" ppp-pre-up "$@"
        DIALMETER_LOG_TIME="11-03-2026 20:$minute:10.00" "$hook" ppp-up "$@"
        printf "%s\n" "$(cat "$DIALMETER_STATE_DIR/link")" "$$" >"$DIALMETER_STATE_DIR/link.seen"
        DIALMETER_LOG_TIME="11-03-2026 20:$minute:40.00" "$hook" ppp-down "$@"
        exit 0' "$ppp/dialmeter-hook" "$1" "$2"
}

# Half a day later NetworkManager starts a pppd without a peer name (its ipparam is an object
# path, no name): the failed dial's name is not taken, and the call gets a dial line of its own.
ppp_link /org/freedesktop/NetworkManager/PPP/3 10
seen_pid=$(sed -n 4p "$tmp/run/link.seen")
[ "$(sed -n 1,3p "$tmp/run/link.seen")" = "$(printf 'name=modem\ninterface=ppp0\npid=%s' "$seen_pid")" ] ||
    fail "link file of the second pppd: $(cat "$tmp/run/link.seen")"
store_has "11-03-2026 20:10:00.00 - Dialing modem-modem"
# A pppd started with "ipparam office" is named by it.
ppp_link office 20
store_has "11-03-2026 20:20:00.00 - Dialing office-office"

# Connections named as options are captured under their names.
nm_named() { # NAME HOUR
    CONNECTION_ID=$1 CONNECTION_UUID=named$2 DEVICE_IFACE=cdc-wdm0 DIALMETER_LOG_TIME="11-04-2026 $2:00:00.00" \
        "$ppp/dialmeter-hook" nm wwan0 up
    store_has "11-04-2026 $2:00:00.00 - Dialing .*-$1"
}
nm_named -h 01
nm_named --help 02
nm_named --version 03

host_state_unchanged "$host_before" || fail "the hooks wrote to the machine's own folders"
echo "hooks end to end: passed"

