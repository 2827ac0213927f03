#!/usr/bin/env bash
# Fails when any C++ or page source is not formatted as .clang-format and .prettierrc.json say.
# With --fix, formats them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t cpp < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.hpp')
page=("app/**/*.{ts,tsx,css}" "e2e/**/*.{mjs,ts}" "bench/**/*.{mjs,ts}" "scripts/*.mjs" "host/*.{mjs,js}" "*.ts")

if [ "${1:-}" = --fix ]; then
  clang-format -i "${cpp[@]}"
  npx prettier --write --log-level warn --no-error-on-unmatched-pattern "${page[@]}"
else
  clang-format --dry-run -Werror "${cpp[@]}"
  npx prettier --check --log-level warn --no-error-on-unmatched-pattern "${page[@]}"
fi
