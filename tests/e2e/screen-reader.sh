#!/usr/bin/env bash
# The program read over AT-SPI by a screen reader's library (see screen-reader.py).
# Usage: screen-reader.sh PROGRAM
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$here/../with-screen-reader.sh" /usr/bin/python3 "$here/screen-reader.py" "$1" "$work"
