#!/usr/bin/env bash
# The project's lint, run by `./dev lint` and so by CI: the include rules of the layers, the
# clang-format check and clang-tidy (.clang-tidy). Every step runs; each breach prints as
# file:line: and its rule; the exit status is 1 if any step found one.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)
failed=()

# The project's sources matching the patterns: tracked ones, and new ones not yet added.
sources() {
    git ls-files --cached --others --exclude-standard -- "$@" | while read -r file; do
        if [ -f "$file" ]; then echo "$file"; fi
    done
}

# 1. Layers. engine/ includes neither game/ nor app/, game/ does not include app/; an engine module
# includes only itself and the modules below it, and so does a folder of game/. A project header goes
# by its path from the root.
check_includes() {
    sources 'engine/*.cpp' 'engine/*.h' 'game/*.cpp' 'game/*.h' 'app/*.cpp' 'app/*.h' | xargs -r awk '
        BEGIN {
            # The engine modules and the modules each may include besides itself.
            below["core"] = ""
            below["platform"] = "core"
            below["ui"] = "core platform"
            below["assets"] = "core"
            below["anim"] = "core platform ui assets"
            below["physics"] = "core"
            below["audio"] = "core platform"
            below["render"] = "core platform ui assets anim"
            order = " (core <- platform <- ui <- anim, render on top; assets on core, under anim and render; physics on core; audio on core and platform)"
            rank["engine"] = 0; rank["game"] = 1; rank["app"] = 2
            # The folders of game/, from the bottom: a folder includes only itself and those before it.
            # The characters, the bases (environment) and their effects sit under the controllers
            # that drive them; the managers hold the battle state that all of these follow.
            split("utils scriptable managers characters effects environment controllers ui scene", folders, " ")
            for (i = 1; i in folders; ++i) {
                grank[folders[i]] = i
                gameOrder = gameOrder (i > 1 ? " <- " : "") folders[i]
            }
            bad = 0
        }
        function breach(rule) {
            printf "%s:%d: %s\n", FILENAME, FNR, rule
            bad = 1
        }
        function allowed(module,    list, n, i, names) {
            list = "engine/" module
            n = split(below[module], names, " ")
            for (i = 1; i <= n; ++i) list = list ", engine/" names[i]
            return list
        }
        FNR == 1 {
            split(FILENAME, part, "/")
            layer = part[1]
            module = layer == "engine" ? part[2] : ""
            if (layer == "engine" && !(module in below))
                breach("engine/" module " is not an engine module: give it its place in the layer table of tools/lint.sh")
            folder = layer == "game" && length(part) > 2 ? part[2] : ""
            if (folder != "" && !(folder in grank))
                breach("game/" folder " is not a folder of the game: give it its place in the folder order of tools/lint.sh")
        }
        /^[ \t]*#[ \t]*include[ \t]*["<]/ {
            path = $0
            sub(/^[ \t]*#[ \t]*include[ \t]*["<]/, "", path)
            sub(/[">].*$/, "", path)
            if (path ~ /(^|\/)\.\.\//) {
                breach("include \"" path "\": name a project header by its path from the source root")
                next
            }
            top = path
            sub(/\/.*$/, "", top)
            if (top == path || !(top in rank))
                next  # a system header, or one beside the file
            if (rank[top] > rank[layer]) {
                breach("include \"" path "\": " layer "/ may not include " top "/ (engine <- game <- app)")
            } else if (layer == "engine" && top == "engine" && module in below) {
                used = path
                sub(/^engine\//, "", used)
                sub(/\/.*$/, "", used)
                if (used != module && index(" " below[module] " ", " " used " ") == 0)
                    breach("include \"" path "\": engine/" module " may include only " allowed(module) order)
            } else if (layer == "game" && top == "game" && folder in grank) {
                used = path
                sub(/^game\//, "", used)
                sub(/\/.*$/, "", used)
                if ((used in grank) && grank[used] > grank[folder])
                    breach("include \"" path "\": game/" folder " may not include game/" used " (" gameOrder ")")
            }
        }
        END { exit bad }
    '
}

# 2. Formatting, as `./dev fmt` leaves it.
check_format() {
    sources '*.cpp' '*.h' | xargs -r clang-format --dry-run --Werror
}

# 3. clang-tidy over every .cpp, with the compile commands of the lint preset (configured, never
# built), in parallel. Diagnostics in a header show once, however many files include it.
check_tidy() {
    local preset_log logs
    preset_log=$(cmake --preset lint 2>&1) || { echo "$preset_log"; return 1; }
    logs=$(mktemp -d)
    local status=0
    sources '*.cpp' | xargs -r -P "$jobs" -n 1 sh -c '
        clang-tidy -p build/lint --quiet --header-filter="^$1/(engine|game|app|tests|bench|fuzz)/" "$2" \
            >"$0/$(printf %s "$2" | tr / %).log" 2>&1' "$logs" "$PWD" || status=$?
    if [ "$status" -ne 0 ]; then
        local found
        found=$(cat "$logs"/*.log | grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error):' | sed "s|^$PWD/||" |
            LC_ALL=C sort -u) || true
        if [ -n "$found" ]; then echo "$found"; else cat "$logs"/*.log; fi
    fi
    rm -rf "$logs"
    return "$status"
}

for step in includes format tidy; do
    start=$SECONDS
    if "check_$step" 2>&1; then
        echo "lint: $step ok ($((SECONDS - start)) s)"
    else
        echo "lint: $step FAILED"
        failed+=("$step")
    fi
done
if [ ${#failed[@]} -ne 0 ]; then
    echo "lint: breaches in: ${failed[*]}"
    exit 1
fi
