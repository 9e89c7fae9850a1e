#!/usr/bin/env bash
# Refuses libraries that call into a system DLL they must stay clear of (the
# layers below the windows call no user32 function). Every undefined symbol
# of a library's objects is looked up among the symbols the DLL's import
# library defines: the function's stub (_Name@N) and its import pointer
# (__imp__Name@N).
#
# Usage: checkimports.sh NM IMPORT_LIBRARY LIBRARY...
# Prints each call found, by object and function, and exits with 1 when there is any.
set -euo pipefail
export LC_ALL=C

if [ $# -lt 3 ]; then
    echo "usage: checkimports.sh NM IMPORT_LIBRARY LIBRARY..." >&2
    exit 2
fi
nm=$1
import_library=$2
shift 2
dll=$(basename "$import_library" .a)
dll=${dll#lib}

exports=$("$nm" --defined-only -P "$import_library" 2>/dev/null | awk '$2 == "T" || $2 == "I" { print $1 }' | sort -u)
if [ -z "$exports" ]; then
    echo "checkimports: $import_library defines no functions; is it an import library?" >&2
    exit 1
fi

calls=0
for library in "$@"; do
    # POSIX format: "library.a[object.obj]: symbol U".
    found=$("$nm" -A -u -P "$library" | awk '{ sub(/:$/, "", $1); print $2, $1 }' | sort -k1,1 |
        join -o 1.2,1.1 - <(echo "$exports") 2>/dev/null || true)
    [ -z "$found" ] && continue
    while read -r object symbol; do
        function=${symbol#__imp_}
        function=${function#_}
        function=${function%@*}
        echo "ERROR in $(basename "$library")${object##*.a}: calls $dll function $function ($symbol)"
        calls=$((calls + 1))
    done <<<"$found"
done

if [ $calls -gt 0 ]; then
    echo "checkimports: FAILED: $calls call(s) into $dll from $(printf '%s ' "${@##*/}")- these layers stay clear of it."
    exit 1
fi
echo "checkimports: SUCCESS (no $dll function called by $(printf '%s ' "${@##*/}" | sed 's/ $//'))"
