#!/usr/bin/env bash
# Every option that a program's --help lists is documented in its man page, and every option the
# man page documents is in --help.
#   help_matches_man.sh PROGRAM MANPAGE
set -euo pipefail
program=$1
page=$2
options() { grep -oE '(^|[[ ])--?[a-z][a-z-]*' | tr -d ' [' | sort -u; }
help_options=$("$program" --help | options)
man_options=$(MANWIDTH=200 man -l "$page" 2>/dev/null | options)
if [ "$help_options" != "$man_options" ]; then
  echo "options differ between $program --help and $page:"
  diff <(echo "$help_options") <(echo "$man_options") || true
  exit 1
fi
echo "$(wc -l <<<"$help_options") options agree"
