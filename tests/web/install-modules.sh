#!/usr/bin/env bash
# Installs the page tests' node modules into FOLDER exactly as package-lock.json pins them, and
# only when they are missing or the lock has changed since.
#   install-modules.sh SOURCES FOLDER
set -euo pipefail
sources=$1
folder=$2
mkdir -p "$folder"
if cmp -s "$sources/package-lock.json" "$folder/package-lock.json" &&
    [[ -d $folder/node_modules/puppeteer-core ]]; then
    exit 0
fi
cp "$sources/package.json" "$sources/package-lock.json" "$folder/"
cd "$folder"
npm ci --no-audit --no-fund
