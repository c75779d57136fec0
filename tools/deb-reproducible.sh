#!/usr/bin/env bash
# Builds the Debian package twice, in two folders of different names and depths, without its tests,
# and compares what the two packages install, file by file with cmp: no build path may be in any of
# them. For `./dev deb-twice`; the build dependencies must be installed (`./dev deb` does that).
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
jobs=$(nproc 2>/dev/null || echo 2)

for place in one/word-duel "two/a/much/longer/path/word-duel"; do
    tree=$scratch/$place
    mkdir -p "$tree"
    git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
        tar --null -T - -cf - | tar -xf - -C "$tree"
    (cd "$tree" && DEB_BUILD_OPTIONS="parallel=$jobs nocheck" dpkg-buildpackage -us -uc -b -Pnocheck \
        > "$scratch/$(dirname "$place" | cut -d/ -f1).log" 2>&1) ||
        { tail -n 30 "$scratch/$(dirname "$place" | cut -d/ -f1).log" >&2; exit 1; }
    mkdir -p "$scratch/$(dirname "$place" | cut -d/ -f1)-files"
    dpkg-deb -x "$(dirname "$tree")"/word-duel_*.deb "$scratch/$(dirname "$place" | cut -d/ -f1)-files"
done

differ=0
if ! diff <(cd "$scratch/one-files" && find . | sort) <(cd "$scratch/two-files" && find . | sort) >&2; then
    echo "deb-twice: the two packages hold different files" >&2
    differ=1
fi
while IFS= read -r -d '' file; do
    other=$scratch/two-files/${file#"$scratch"/one-files/}
    if ! cmp -s "$file" "$other"; then
        echo "deb-twice: ${file#"$scratch"/one-files} differs between the two builds" >&2
        differ=1
    fi
done < <(find "$scratch/one-files" -type f -print0)
if [ "$differ" -ne 0 ]; then
    exit 1
fi
count=$(find "$scratch/one-files" -type f | wc -l)
echo "deb-twice: the $count files of the two packages are byte-identical, /usr/games/word-duel among them" \
    "($(stat -c %s "$scratch/one-files/usr/games/word-duel") bytes)"
