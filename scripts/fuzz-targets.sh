# Sourced by the fuzz scripts: builds the libFuzzer targets (preset "fuzz") and defines
#   fuzz_targets            the built target executables, one a line
#   fuzz_seeds TARGET       the folder of kept seed inputs for TARGET (empty when none)
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-deps.sh"
(cd "$root" && { [ -f build/fuzz/build.ninja ] || cmake --preset fuzz >/dev/null; })
# Only the fuzz folders: the rest of the tree is built and tested by the other presets.
build_targets=()
for dir in "$root"/fuzz/*/; do
    [ -f "$dir/CMakeLists.txt" ] && build_targets+=("fuzz/$(basename "$dir")/all")
done
cmake --build "$root/build/fuzz" -j"${FUZZ_BUILD_JOBS:-6}" --target "${build_targets[@]}"

fuzz_targets() {
    find "$root/build/fuzz/fuzz" -type f -name 'housie-fuzz-*' -perm -u+x | sort
}

# fuzz/<folder>/corpus/<name without "housie-fuzz-">/, or fuzz/<folder>/corpus/ itself when
# the folder has one target.
fuzz_seeds() {
    local target=$1 name folder
    name=$(basename "$target")
    folder=$root/fuzz/$(basename "$(dirname "$target")")/corpus
    if [ -d "$folder/${name#housie-fuzz-}" ]; then
        echo "$folder/${name#housie-fuzz-}"
    elif [ -d "$folder" ] && [ -n "$(find "$folder" -maxdepth 1 -type f -print -quit)" ]; then
        echo "$folder"
    fi
}
