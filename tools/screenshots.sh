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

# A player with a history: the stats card, then a battle paused while the opponent thinks.
stats='{"total":{"battles":24,"wins":17,"losses":5,"left":2,"currentStreak":3,"bestStreak":6,"wordsFound":14,"missHistogram":[4,5,3,2,2,1,0]},"English":{"battles":20,"wins":14,"losses":4,"left":2,"currentStreak":3,"bestStreak":6,"wordsFound":12,"missHistogram":[3,4,3,2,1,1,0]},"Russian":{"battles":4,"wins":3,"losses":1,"currentStreak":1,"bestStreak":2,"wordsFound":2,"missHistogram":[1,1,0,0,1,0,0]}}'
# In English (stats.png, pause.png), then with the interface in Russian (stats-russian.png, ...).
for language in English Russian; do
    suffix=$([ "$language" = English ] || echo "-$(echo "$language" | tr 'A-Z' 'a-z')")
    folder="$work/stats$suffix"
    "$game" save import "{\"exp\":23,\"unlockShown\":{\"Cat\":true,\"Frog\":true},\"stats\":$stats}" \
        --data-dir "$folder" >/dev/null
    printf '{"interfaceLanguage": "%s"}\n' "$language" >"$folder/settings.json"
    cat >"$work/stats$suffix.txt" <<SCRIPT
wait 0.8
click StatsButton
wait 0.6
shot $out/stats$suffix.png
click CloseStatsButton
wait 0.5
click PlayButton
wait 8
press e
wait 1.5
click PauseButton
wait 0.6
shot $out/pause$suffix.png
SCRIPT
    "$game" --script "$work/stats$suffix.txt" --data-dir "$folder" --seed 3
done

printf 'click PlayButton\nwait 9\nshot %s/battle-russian.png\n' "$out" >"$work/ru.txt"
"$game" --script "$work/ru.txt" --data-dir "$work/ru" --seed 5 --language ru
# A name in Arabic, a Cyrillic capital with two marks stacked on it, and a colour emoji: shaped,
# ordered right to left as the Arabic leads, and drawn from the fonts that have them (the tests'
# fonts: fonts-noto-core and fonts-noto-color-emoji).
"$game" save import '{"exp":14,"name":"\u0633\u0644\u0645\u0649 \u0415\u0308\u0304 \ud83d\ude00"}' \
    --data-dir "$work/name" >/dev/null
printf 'wait 0.8\nshot %s/name-scripts.png\n' "$out" >"$work/name.txt"
"$game" --script "$work/name.txt" --data-dir "$work/name" --seed 3
# Played from the keyboard alone: the focus ring on a key of the battle's keyboard.
printf 'key Return\nwait 8\nkey Right\nkey Right\nkey Down\nwait 0.1\nshot %s/focus.png\n' "$out" >"$work/keys.txt"
"$game" --script "$work/keys.txt" --data-dir "$work/keys" --seed 3
# The settings and how to play, in English and then in Russian: the interface language is a setting
# of its own, so the second run switches it on the screen itself.
for language in English Russian; do
    lower=$(echo "$language" | tr 'A-Z' 'a-z')
    cat >"$work/settings-$lower.txt" <<SCRIPT
wait 0.8
click SettingsButton
wait 0.2
click InterfaceLanguage$language
set MusicVolumeSlider 0.7
wait 0.6
shot $out/settings-$lower.png
click HowToPlayButton
wait 0.6
shot $out/how-to-play-$lower.png
click HowToPlayNextButton
wait 0.3
shot $out/how-to-play-hearts-$lower.png
SCRIPT
    "$game" --script "$work/settings-$lower.txt" --data-dir "$work/settings-$lower" --seed 3
done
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
