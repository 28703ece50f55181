#!/usr/bin/env bash
# Seeds every fuzz target from the test fixtures and the test corpus, runs each for
# FUZZ_SECONDS (default 60) and prints what ran. Exits non-zero when any target found a crash,
# a hang (over 10 s for one input) or a broken property; the input that did it is kept under
# BUILD/artifacts/TARGET/ and the target's log under BUILD/logs/.
# Usage: fuzz/run-fuzzers.sh BUILD [TARGET...]   (the targets of BUILD/fuzz-targets.txt by default)
set -euo pipefail

build=$(cd "${1:?usage: run-fuzzers.sh BUILD [TARGET...]}" && pwd)
shift
seconds=${FUZZ_SECONDS:-60}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
fixtures="$root/tests/fixtures"
shared="$root/tests/corpus"
if (($# > 0)); then targets=("$@"); else read -r -a targets <"$build/fuzz-targets.txt"; fi

# Copies the files given on stdin (one path a line) into the seed folder $1.
copy_seeds() {
    local dir=$1 file
    while IFS= read -r file; do
        cp -f "$file" "$dir/$(basename "$(dirname "$file")")-$(basename "$file")"
    done
}

json_files() {
    find "$fixtures" -name '*.json' -not -path "$fixtures/fuzz/*"
    [[ -d "$shared/json" ]] && find "$shared/json" -name '*.json'
    return 0
}

# Seeds of the three-way merge: base, server and local documents joined by NUL bytes.
merge_seeds() {
    local dir=$1 i=0 a b
    local docs=()
    mapfile -t docs < <(find "$fixtures" -name '*.json' -not -path "$fixtures/fuzz/*" | sort)
    for a in "${docs[@]}"; do
        for b in "${docs[@]}"; do
            i=$((i + 1))
            { cat "$a"; printf '\0'; cat "$b"; printf '\0'; cat "$a"; } >"$dir/triple-$i"
            { printf '\0'; cat "$b"; printf '\0'; cat "$a"; } >"$dir/nobase-$i"
            { cat "$a"; printf '\0'; printf '\0'; cat "$b"; } >"$dir/noserver-$i"
        done
    done
}

# A drawings manifest in the layout the phone writes: one record a line.
manifest_seed() {
    printf '[\n%s,\n%s\n]' \
        '{"id":42,"local_id":"srv_42","name":"Level 2","annotations_data":"{\"pages\":{}}"}' \
        '{"id":0,"local_id":"local_1","name":"Import","syncState":"LOCAL_ONLY"}' >"$1/manifest"
}

# Seeds of the data-URL decoder: the fixture PDFs and the small PDFs of the shared corpus as
# data URLs, wrapped and unwrapped, with and without padding.
data_url_seeds() {
    local dir=$1 file name
    while IFS= read -r file; do
        name=$(basename "$file")
        { printf 'data:application/pdf;base64,'; base64 -w 76 "$file"; } >"$dir/wrapped-$name"
        { printf 'data:application/pdf;base64,'; base64 -w 0 "$file" | tr -d '='; } \
            >"$dir/unpadded-$name"
    done < <(find "$fixtures" "$shared/pdf" -name '*.pdf' -size -16k 2>/dev/null)
    printf 'data:image/png;base64,SGVs bG8\t' >"$dir/spaces"
    printf 'data:x,QQ==QQ==' >"$dir/after-padding"
    printf 'data:no comma' >"$dir/no-comma"
}

seed_target() {
    local target=$1 dir=$2
    rm -rf "$dir"
    mkdir -p "$dir"
    case $target in
        merge) merge_seeds "$dir"; json_files | copy_seeds "$dir" ;;
        records) manifest_seed "$dir"; json_files | copy_seeds "$dir" ;;
        data_url) data_url_seeds "$dir" ;;
        replay) find "$fixtures" -name '*.json' -not -path "$fixtures/fuzz/*" | copy_seeds "$dir" ;;
        *) json_files | copy_seeds "$dir" ;;
    esac
    if [[ -d "$fixtures/fuzz/$target" ]]; then
        find "$fixtures/fuzz/$target" -type f | copy_seeds "$dir"
    fi
}

# The longest seed, so every seed is read whole; at least 4 KiB for the fuzzer to grow into.
max_len_of() {
    local largest
    largest=$(find "$1" -type f -printf '%s\n' | sort -n | tail -1)
    echo $((${largest:-0} > 4096 ? largest : 4096))
}

failed=()
summary=()
for target in "${targets[@]}"; do
    binary="$build/fuzz_$target"
    [[ -x "$binary" ]] || { echo "run-fuzzers: no $binary" >&2; exit 2; }
    seeds="$build/seeds/$target"
    corpus="$build/corpus/$target"
    artifacts="$build/artifacts/$target"
    log="$build/logs/$target.log"
    seed_target "$target" "$seeds"
    mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
    options=(-max_total_time="$seconds" -timeout=10 -max_len="$(max_len_of "$seeds")"
             -artifact_prefix="$artifacts/" -print_final_stats=1)
    [[ $target == replay || $target == data_url ]] || options+=(-dict="$here/json.dict")
    echo "fuzz: $target for ${seconds}s ($(find "$seeds" -type f | wc -l) seeds)"
    status=0
    "$binary" "${options[@]}" "$corpus" "$seeds" >"$log" 2>&1 || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
    size=$(find "$corpus" -type f | wc -l)
    if ((status != 0)); then
        failed+=("$target")
        grep -E '^(==[0-9]+==ERROR|SUMMARY|fuzz check|artifact_prefix|Test unit written)' "$log" \
            | head -8 | sed 's/^/  /' || true
    fi
    summary+=("$(printf '%-11s %6ss %12s runs %7s corpus files  %s' "$target" "${took:-?}" \
        "${runs:-?}" "$size" "$( ((status == 0)) && echo ok || echo FAILED)")")
done

printf '%s\n' "${summary[@]}"
if ((${#failed[@]} > 0)); then
    echo "fuzz: findings in ${failed[*]} (inputs under $build/artifacts," \
        "logs under $build/logs)" >&2
    exit 1
fi
