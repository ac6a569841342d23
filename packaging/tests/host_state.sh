# Sourced by the tests that run the hooks or the installer outside a private namespace: what of
# Dialmeter the machine holds in /run, /etc and /var/log, so that a test can check it leaves that
# as it found it.
#   before=$(dialmeter_host_state) ... host_state_unchanged "$before" || fail ...
dialmeter_host_state() {
    for dir in /run /etc /var/log; do
        find "$dir" -xdev -iname '*dialmeter*' 2>/dev/null
    done | sort
}
host_state_unchanged() { # BEFORE
    after=$(dialmeter_host_state)
    [ "$after" = "$1" ] && return 0
    printf 'the machine'"'"'s own Dialmeter files changed:\nbefore:\n%s\nafter:\n%s\n' "$1" "$after" >&2
    return 1
}
