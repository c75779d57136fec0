#!/usr/bin/env bash
# Installs a built game into a prefix, and takes it out again, for `./dev install` and
# `./dev uninstall`:
#   tools/install.sh install BUILD_DIR PREFIX
#   tools/install.sh uninstall PREFIX
# Each install adds the files it wrote and the folders it made to two lists kept with the installed
# game, so that uninstall removes what any number of installs made (whatever changed between them)
# and nothing else: a folder that was there before the first install stays, and so does one that
# holds a file of someone else's.
set -euo pipefail
export LC_ALL=C

verb=${1:-}
case "$verb" in
    install) [ $# -eq 3 ] || { echo "usage: $0 install BUILD_DIR PREFIX" >&2; exit 2; }
             build=$2; prefix=$3 ;;
    uninstall) [ $# -eq 2 ] || { echo "usage: $0 uninstall PREFIX" >&2; exit 2; }
               prefix=$2 ;;
    *) echo "usage: $0 install BUILD_DIR PREFIX | uninstall PREFIX" >&2; exit 2 ;;
esac
# An absolute prefix, so that the lists hold absolute paths whatever folder uninstall runs from.
case "$prefix" in
    /*) ;;
    *) prefix=$PWD/$prefix ;;
esac
kept=$prefix/share/word-duel
files_list=$kept/installed-files.txt
folders_list=$kept/installed-folders.txt
# The lists of earlier versions of this script, taken into these.
old_files_list=$kept/install_manifest.txt
old_folders_list=$kept/install_folders.txt

folders_under() {
    find "$1" -type d 2>/dev/null | sort || true
}

case "$verb" in
    install)
        before=$(mktemp)
        trap 'rm -f "$before"' EXIT
        folders_under "$prefix" > "$before"
        # The folders above the prefix that it makes too.
        parent=$prefix
        while [ ! -d "$parent" ]; do
            parent=$(dirname "$parent")
        done
        installed=$(mktemp)
        trap 'rm -f "$before" "$installed"' EXIT
        cmake -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD="$(cd "$build" && pwd)" -DLIST="$installed" \
            -P "$(dirname "$0")/install-files.cmake" >&2
        mkdir -p "$kept"
        # An older list may have no newline after its last file.
        { cat "$files_list" "$old_files_list" 2>/dev/null || true; echo; cat "$installed"; } |
            sed '/^$/d' | sort -u > "$files_list.new"
        mv "$files_list.new" "$files_list"
        made=$(folders_under "$prefix" | comm -13 "$before" -)
        above=""
        folder=$(dirname "$prefix")
        while [ "$folder" != "$parent" ] && [ "${#folder}" -gt "${#parent}" ]; do
            above+="$folder"$'\n'
            folder=$(dirname "$folder")
        done
        { cat "$folders_list" "$old_folders_list" 2>/dev/null || true; printf '%s\n' "$made"; printf '%s' "$above"; } |
            sed '/^$/d' | sort -u > "$folders_list.new"
        mv "$folders_list.new" "$folders_list"
        rm -f -- "$old_files_list" "$old_folders_list"
        ;;
    uninstall)
        if [ ! -f "$files_list" ] && [ ! -f "$old_files_list" ]; then
            echo "nothing to uninstall: no $files_list" >&2
            exit 1
        fi
        { cat "$files_list" "$old_files_list" 2>/dev/null || true; echo; } | while IFS= read -r file; do
            if [ -n "$file" ]; then rm -f -- "$file"; fi
        done
        folders=$(cat "$folders_list" "$old_folders_list" 2>/dev/null || true)
        rm -f -- "$files_list" "$folders_list" "$old_files_list" "$old_folders_list"
        # Deepest first; a folder that holds others' files since stays.
        printf '%s\n' "$folders" | sort -r | while IFS= read -r folder; do
            if [ -n "$folder" ]; then rmdir -- "$folder" 2>/dev/null || true; fi
        done
        ;;
esac
