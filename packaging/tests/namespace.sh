# Sourced by the tests that install as root. in_private_namespace SCRIPT ARGUMENTS... runs the
# test again in a private mount namespace (where its mounts never reach the system) and goes on
# there; it ends the test as skipped (status 77) when not root or without mount namespaces.
in_private_namespace() {
    if [ "${DM_IN_NAMESPACE-}" = yes ]; then
        mount --make-rprivate /
        return 0
    fi
    [ "$(id -u)" -eq 0 ] || { echo "SKIP: this test installs as root"; exit 77; }
    unshare -m true 2>/dev/null || { echo "SKIP: no private mount namespace (unshare -m)"; exit 77; }
    DM_IN_NAMESPACE=yes exec unshare -m sh "$@"
}
