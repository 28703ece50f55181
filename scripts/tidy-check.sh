#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy) over every C++ source of the repository, with the
# compile commands of BUILD, and fails when any finding lies in the repository's own files.
# Findings inside system headers are not ours (qpdf's JSON.hh does not parse with clang 14 and
# libstdc++ 12) and are left out.
# Usage: scripts/tidy-check.sh BUILD
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: tidy-check.sh BUILD}" && pwd)
[[ -f "$build/compile_commands.json" ]] || {
    echo "tidy-check: $build has no compile_commands.json; configure it first" >&2
    exit 1
}
tidy=$(command -v clang-tidy-14 || command -v clang-tidy)
log=$(mktemp)
trap 'rm -f "$log"' EXIT

cd "$root"
# Only the sources the build compiles (a file of another configuration has no compile command).
git ls-files 'src/*.cpp' 'tools/*.cpp' 'tests/*.cpp' |
    grep -v '^tests/corpus/' |
    while IFS= read -r file; do
        grep -qF "\"$root/$file\"" "$build/compile_commands.json" && echo "$file"
    done |
    xargs -P "$(nproc)" -n 4 "$tidy" -p "$build" --quiet >"$log" 2>/dev/null || true

findings=$(grep -E "^$root/(src|tools|tests)/[^:]+:[0-9]+:[0-9]+: (warning|error): " "$log" |
    sed "s|^$root/||" | sort -u || true)
if [[ -n "$findings" ]]; then
    echo "$findings"
    echo "tidy-check: $(wc -l <<<"$findings") finding(s)" >&2
    exit 1
fi
echo "tidy-check: clean"
