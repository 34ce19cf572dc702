# Sourced by the checks that judge a whole artifact: a scratch folder removed on exit, and fail,
# which says what is wrong and lets the check go on to say the rest.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
    echo "$*"
    failed=1
}
