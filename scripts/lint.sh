#!/usr/bin/env bash
# Runs ESLint over the JavaScript (the reference server, the Node scripts, test peers and
# benchmark clients), checks the formatting of every C++ file and runs clang-tidy over src/
# (needs the debug build's compile_commands.json, which scripts/build.sh debug writes).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# ESLint is a development package of the reference server.
[ -x devserver/node_modules/.bin/eslint ] || (cd devserver && npm ci --no-audit --no-fund --loglevel=error)
devserver/node_modules/.bin/eslint --max-warnings 0 -c devserver/eslint.config.js devserver scripts/*.js tests/ bench/ web/
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
[ -f build/debug/compile_commands.json ] || scripts/build.sh debug
run-clang-tidy -p build/debug -j"$(nproc)" -quiet "$root/src/" >build/debug/clang-tidy.log 2>&1 || {
    cat build/debug/clang-tidy.log
    exit 1
}
if grep -E "(warning|error):" build/debug/clang-tidy.log; then
    exit 1
fi
echo "lint: clean"
