#!/usr/bin/env bash
# Tries a built Debian package as a player's machine would take it, for `./dev deb-try` and CI:
#   tools/deb-try.sh build/word-duel_VERSION_ARCH.deb
# installs it with apt-get, prints `word-duel --version`, plays a short headless battle with the
# command of the installed desktop entry and the installed content, removes the package, and fails
# if any file of it is left. Needs root, or sudo.
set -euo pipefail
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
    echo "usage: $0 PACKAGE.deb" >&2
    exit 2
fi
deb=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The package's files, to check that the removal leaves none.
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|; /\/$/d' > "$scratch/files"
# Its own folders: none of them was there before.
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -n 's|^\./|/|; s|/$||; /word-duel/p' | sort -r > "$scratch/folders"

DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "$deb"
echo "deb-try: installed $(dpkg-query -W -f='${Package} ${Version}' word-duel)"
# As a player's shell finds it: Debian's PATH for users has /usr/games.
PATH=$PATH:/usr/games word-duel --version
echo "deb-try: man word-duel reads $(man -w word-duel 2>/dev/null || echo '(no man page found)')"

# The desktop entry's command, as a launcher runs it, with a headless script of the game's own.
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/com.tarvel.WordDuel.desktop)
printf 'click PlayButton\nwait 6.5\npress a\nwait 1\nquit\n' > "$scratch/script.txt"
# shellcheck disable=SC2086 # the command line of the entry, split as a launcher splits it
env -u WORD_DUEL_CONTENT $exec_line --headless --script "$scratch/script.txt" --seed 1 \
    --data-dir "$scratch/data" --trace "$scratch/trace.jsonl"
grep -q '"kind":"judge","letter":"a"' "$scratch/trace.jsonl" ||
    { echo "deb-try: the installed game did not judge the letter pressed:" >&2; cat "$scratch/trace.jsonl" >&2; exit 1; }
echo "deb-try: the desktop entry's command played $(wc -l < "$scratch/trace.jsonl") traced events headless"

DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y -qq word-duel
left=()
while IFS= read -r file; do
    if [ -e "$file" ] || [ -L "$file" ]; then left+=("$file"); fi
done < "$scratch/files"
while IFS= read -r folder; do
    if [ -d "$folder" ]; then left+=("$folder/"); fi
done < "$scratch/folders"
if [ ${#left[@]} -gt 0 ]; then
    echo "deb-try: apt-get remove left ${#left[@]} of the package's files: ${left[*]}" >&2
    exit 1
fi
echo "deb-try: removed; none of its $(wc -l < "$scratch/files") files is left"
