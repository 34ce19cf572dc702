#!/usr/bin/env bash
# The Windows program is one file a user can copy anywhere: it imports only DLLs that every
# Windows has and always takes from its system folder, none of the compiler's own, and carries its icon, version and manifest. It takes
# Windows' exploit mitigations (ASLR with a 64-bit address space, no execution of data) and
# carries no link time, so that one commit always links the same bytes.
# Usage: exe-check.sh OBJDUMP PROGRAM
set -euo pipefail
objdump=$1 program=$2
# In UTC, so that the link time reads the same in any time zone.
headers=$(TZ=UTC "$objdump" -p "$program")

# It imports only DLLs of Windows' KnownDLLs (HKLM\SYSTEM\CurrentControlSet\Control\Session
# Manager\KnownDLLs, the same list from Windows 8 to 11), which the loader always maps from the
# system folder: any other imported by name, a file of that name beside the program would be
# loaded in its place. The program loads the others it needs from System32 at run time.
known_dlls='^(advapi32|clbcatq|combase|comdlg32|coml2|difxapi|gdi32|gdiplus|imagehlp|imm32|kernel32|msctf|msvcrt|normaliz|nsi|ole32|oleaut32|psapi|rpcrt4|sechost|setupapi|shcore|shell32|shlwapi|user32|wldap32|ws2_32)\.dll$'
failed=0
while read -r dll; do
    if ! [[ ${dll,,} =~ $known_dlls ]]; then
        echo "imports $dll, which Windows may load from beside the program: not one of its KnownDLLs"
        failed=1
    fi
done < <(sed -n 's/^\tDLL Name: //p' <<<"$headers")

# The resource types at the top of the resource directory: 3 icon, 14 icon group, 16 version,
# 24 manifest.
types=$(sed -nE 's/^[0-9a-f]{3}   Entry: ID: 0x0*([0-9a-f]+),.*/\1/p' <<<"$headers" | tr '\n' ' ')
for type in 3:icon e:"icon group" 10:version 18:manifest; do
    if ! [[ " $types" == *" ${type%%:*} "* ]]; then
        echo "no ${type#*:} resource"
        failed=1
    fi
done
# The version's Russian description, as Explorer shows it: UTF-16, found as hex digits.
hex() { od -An -tx1 -v | tr -d ' \n'; }
description=$(printf '%s' 'Работа с элементами массива' | iconv -f UTF-8 -t UTF-16LE | hex)
if [[ $(hex <"$program") != *"$description"* ]]; then
    echo "no Russian description in the version resource"
    failed=1
fi

# ASLR needs the relocations too: an image without them is loaded at its preferred address.
for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
    if ! grep -qx $'\t*'"$flag" <<<"$headers"; then
        echo "the PE header lacks $flag"
        failed=1
    fi
done
if grep -qx $'\t*relocations stripped' <<<"$headers" ||
    ! "$objdump" -h "$program" | grep -q ' \.reloc '; then
    echo "no relocations: ASLR cannot move the program"
    failed=1
fi
stamp=$(sed -n 's/^Time\/Date\t*//p' <<<"$headers")
if [[ $stamp != "Thu Jan  1 00:00:00 1970" ]]; then
    echo "the PE header carries a link time, $stamp"
    failed=1
fi
exit $failed
