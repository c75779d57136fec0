#!/usr/bin/env bash
# Writes docs/screenshots/ anew: the game's own frames under SDL's offscreen driver, from scripts.
# Needs the optimised build (./dev run -- --version builds it).
set -euo pipefail
cd "$(dirname "$0")/.."
game=build/release/app/word-duel
out=docs/screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
mkdir -p "$out"

# A player of 14 points who has seen Cat's notice: one win reaches Frog's level. The English pack
# opens with "pool": three hits win it.
"$game" save import '{"exp":14,"unlockShown":{"Cat":true}}' --data-dir "$work/loop" >/dev/null
cat >"$work/loop.txt" <<SCRIPT
wait 0.8
shot $out/menu.png
click CharactersButton
wait 1
click Tile_Frog
wait 0.4
shot $out/selector.png
click CloseSelectorButton
wait 1
click PlayButton
wait 8
press p
wait 1.5
press o
wait 1.5
shot $out/battle.png
press l
wait 5.6
shot $out/result.png
wait 1.8
shot $out/unlock.png
claim
SCRIPT
"$game" --script "$work/loop.txt" --data-dir "$work/loop" --seed 3

printf 'click PlayButton\nwait 9\nshot %s/battle-russian.png\n' "$out" >"$work/ru.txt"
"$game" --script "$work/ru.txt" --data-dir "$work/ru" --seed 5 --language ru
# A battle on a wide screen and on a tall one: the window opens at the shape settings.json gives it
# (fitted to the offscreen display's 1024 by 768).
for shape in "21x9 1008 432" "9x21 312 728"; do
    read -r name width height <<<"$shape"
    mkdir -p "$work/$name"
    printf '{"window": {"x": 0, "y": 0, "width": %s, "height": %s}}\n' "$width" "$height" >"$work/$name/settings.json"
    printf 'click PlayButton\nwait 9\nshot %s/battle-%s.png\n' "$out" "$name" >"$work/$name.txt"
    "$game" --script "$work/$name.txt" --data-dir "$work/$name" --seed 5
done
echo "screenshots: written to $out"
