#!/usr/bin/env bash
# Makes the game's 3D content with Blender (Debian's blender package, run headless):
# the characters into content/Characters/Models/, the bases and the arena into content/Arena/;
# then the characters' icons into content/Characters/Icons/, rendered from the new models by the
# game's own renderer (tools/icons/, built by the release preset; ICON_MAKER names another build).
#   tools/blender/make_assets.sh [CONTENT_DIR]
# Every file is normalised so that the same scripts give the same bytes, then checked.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
content=${1:-$root/content}
icon_maker=${ICON_MAKER:-$root/build/release/tools/icons/icon-maker}

command -v blender >/dev/null || { echo "make_assets: blender is not installed (apt-get install blender python3-numpy)" >&2; exit 1; }
[ -x "$icon_maker" ] || { echo "make_assets: no icon maker at $icon_maker (./dev assets builds it)" >&2; exit 1; }

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/Characters/Models" "$stage/Arena"

blend() {
    local script=$1
    shift
    if ! blender -b --factory-startup --python-exit-code 1 --python "$here/$script" -- "$@" >"$stage/$script.log" 2>&1; then
        cat "$stage/$script.log" >&2
        echo "make_assets: $script failed" >&2
        exit 1
    fi
}

# The three scripts are independent: run them side by side.
blend characters.py "$stage/Characters/Models" &
chars=$!
blend bases.py "$stage/Arena" &
bases=$!
blend arena.py "$stage/Arena" &
arena=$!
status=0
for job in $chars $bases $arena; do wait "$job" || status=1; done
[ $status -eq 0 ] || exit 1

python3 "$here/normalize_glb.py" "$stage"/Characters/Models/*.glb "$stage"/Arena/*.glb
python3 "$here/check_assets.py" "$stage" >"$stage/check.log" || { cat "$stage/check.log" >&2; exit 1; }

mkdir -p "$content/Characters/Models" "$content/Arena"
rm -f "$content"/Characters/Models/*.glb "$content"/Arena/*.glb
for f in "$stage"/Characters/Models/*.glb "$stage"/Arena/*.glb; do
    rel=${f#"$stage"/}
    cp "$f" "$content/$rel"
done
sed -e "s|^ok $stage/|wrote $content/|" "$stage/check.log"

# The icons, from the models now in place: made aside, then put in place of the old ones.
"$icon_maker" "$content" "$stage/icons" >"$stage/icons.log" || { cat "$stage/icons.log" >&2; echo "make_assets: the icons failed" >&2; exit 1; }
rm -f "$content"/Characters/Icons/*.png
cp -R "$stage/icons/." "$content/"
sed -e "s|^wrote $stage/icons/|wrote $content/|" "$stage/icons.log"
