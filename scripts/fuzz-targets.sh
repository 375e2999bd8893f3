# Sourced by the fuzz scripts: builds the libFuzzer targets (preset "fuzz") and defines
#   fuzz_targets            the built target executables, one a line
#   fuzz_seeds TARGET       the folder of kept seed inputs for TARGET (scripts/fuzz-run.sh)
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/fuzz-run.sh"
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
