#!/usr/bin/env bash
# Checks every include of the layer folders against the folder's rules, in
# the manner of Chromium's checkdeps. A layer folder holds a file DEPS with
# one rule a line: "+path" may be included, "-path" may not, where a path is
# a folder ("ui") or one file ("framework/String.h"). The longest rule that
# matches an include decides; an include that no rule matches is refused.
# Quoted includes are checked, and angle includes of the tree's folders and
# of the libraries below; system headers are not.
#
# Usage: checkdeps.sh [source root]. Prints each include that breaks a rule
# and exits with 1 when there is any.
set -euo pipefail

root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
# Libraries of the tree whose headers only the folders that allow them may include.
library_headers=" zlib.h zconf.h "

layers=()
for deps in "$root"/*/DEPS; do
    [ -f "$deps" ] && layers+=("$(basename "$(dirname "$deps")")")
done
if [ ${#layers[@]} -eq 0 ]; then
    echo "checkdeps: no folder of $root has a DEPS file" >&2
    exit 1
fi
layer_names=" ${layers[*]} "

errors=0
files=0
includes=0
for layer in "${layers[@]}"; do
    rules=()
    while IFS= read -r line || [ -n "$line" ]; do
        line=${line%%#*}
        line=${line//[[:space:]]/}
        [ -z "$line" ] && continue
        if [[ ! $line =~ ^[+-][A-Za-z0-9_.][A-Za-z0-9_./-]*$ ]]; then
            echo "ERROR in $layer/DEPS: \"$line\" is no rule (\"+path\" or \"-path\")"
            errors=$((errors + 1))
            continue
        fi
        rules+=("$line")
    done <"$root/$layer/DEPS"

    while IFS= read -r -d '' file; do
        files=$((files + 1))
        relative=${file#"$root"/}
        number=0
        while IFS= read -r line || [ -n "$line" ]; do
            number=$((number + 1))
            [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*([\"\<])([^\"\>]+)[\"\>] ]] || continue
            delimiter=${BASH_REMATCH[1]}
            header=${BASH_REMATCH[2]}
            if [ "$delimiter" = "<" ] && [[ $layer_names != *" ${header%%/*} "* ]] &&
                [[ $library_headers != *" $header "* ]]; then
                continue
            fi
            includes=$((includes + 1))
            best=""
            for rule in ${rules[@]+"${rules[@]}"}; do
                path=${rule:1}
                if [ "$header" = "$path" ] || [[ $header == "$path"/* ]]; then
                    [ ${#path} -gt $((${#best} - 1)) ] && best=$rule
                fi
            done
            [ "${best:0:1}" = "+" ] && continue
            errors=$((errors + 1))
            echo "ERROR in $relative:$number"
            echo "    Illegal include: $delimiter$header$([ "$delimiter" = "<" ] && echo ">" || echo "\"")"
            if [ -n "$best" ]; then
                echo "    Because of \"$best\" in $layer/DEPS."
            else
                echo "    Because of no rule applying: nothing in $layer/DEPS allows it."
            fi
        done <"$file"
    done < <(find "$root/$layer" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' -o -name '*.rc' \) \
        -print0 | sort -z)
done

if [ $errors -gt 0 ]; then
    echo "checkdeps: FAILED: $errors include(s) break the layers' rules. A folder includes only what its DEPS allows."
    exit 1
fi
echo "checkdeps: SUCCESS ($includes includes in $files files of ${#layers[@]} layers)"
