# shellcheck shell=bash
# test_builds WHAT [BINARY...]: the test builds a host bench compares (default
# build/shotmark-test), as absolute paths, one per line on stdout; a missing one stops the bench
# with a message naming WHAT.
test_builds() {
  local what=$1 binary
  shift
  for binary in "${@:-build/shotmark-test}"; do
    binary=$(realpath -m "$binary")
    if [ ! -x "$binary" ]; then
      echo "$what: $binary is missing; run \"make build\"" >&2
      return 1
    fi
    printf '%s\n' "$binary"
  done
}
