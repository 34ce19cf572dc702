#!/usr/bin/env bash
# The Windows Installer package as a file: its Russian texts come back from its tables whatever
# the reader's locale (its string pool marked as code page 1251, its summary as Russian, x64),
# it carries the given time and no clock's, and building it again in another time zone, locale
# and umask gives the same bytes.
# Usage: msi-check.sh MSI EPOCH CMAKE BUILD-ARGUMENT...
set -uo pipefail
msi=$1 epoch=$2 cmake=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
problem() { echo "$*"; failed=1; }

# The texts an administrator and a user see: read under a C locale, where a pool left in "the
# system's" code page would come back as nothing.
export LC_ALL=C
table() { msiinfo export "$msi" "$1" | tr -d '\r'; }
expect_row() {
    local table_name=$1 row=$2
    table "$table_name" | grep -qxF -- "$row" || problem "no row «$row» in $table_name"
}
name='Работа с элементами массива'
expect_row Property "ProductName	$name"
expect_row Property "Manufacturer	Разработчики array-elements"
expect_row Property 'ALLUSERS	1'
expect_row Property 'ProductLanguage	1049'
expect_row _ForceCodepage '1251	_ForceCodepage'
table Shortcut | grep -qP "^StartMenuShortcut\tProgramMenuFolder\t[^|\t]+\|\Q$name\E\t" ||
    problem "the Start menu shortcut is not named «$name»"
table LaunchCondition | grep -qP '^NOT WIX_DOWNGRADE_DETECTED\t.*более новая версия' ||
    problem "the refusal to downgrade does not say so in Russian"

summary=$(msiinfo suminfo "$msi")
grep -qxF 'Template: x64;1049' <<<"$summary" || problem "the summary's template is not x64;1049"
grep -qxF "Subject: $name" <<<"$summary" || problem "the summary's subject is not «$name»"
# msiinfo tells the times in the local zone.
created=$(TZ=UTC date -d "@$epoch" '+%a %b %e %H:%M:%S %Y')
grep -qxF "Created: $created" <<<"$summary" || problem "not created at $created: $summary"
grep -qxF "Last saved: $created" <<<"$summary" || problem "not last saved at $created"

# Built again, elsewhere, by the same rule.
(umask 077 && TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 "$cmake" -DWORK="$work/build" \
    -DOUTPUT="$work/again.msi" "$@") >"$work/build.log" 2>&1 ||
    problem "building again failed: $(cat "$work/build.log")"
if [[ -f $work/again.msi ]] && ! cmp -s "$msi" "$work/again.msi"; then
    problem "building again gave other bytes: $(cmp -l "$msi" "$work/again.msi" | wc -l) differ"
fi

if ((failed == 0)); then
    echo "$(stat -c %s "$msi") bytes, the same when built again: $(sha256sum <"$msi" | cut -c1-64)"
fi
exit "$failed"
