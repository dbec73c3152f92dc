#!/bin/bash
# Every command and option that `vexorin-check --help` (and each command's
# own --help, where it has one) names must be described in the man page.
#   man_pages_test.sh VEXORIN_CHECK MAN_DIR
set -u
tool=$1
man_dir=$2
page=$man_dir/vexorin-check.1
[ -s "$page" ] || { echo "no man page $page"; exit 1; }
[ -s "$man_dir/vexorin.1" ] || { echo "no man page vexorin.1"; exit 1; }
# The page as text, with roff's escaped minus signs plain again.
text=$(sed -e 's/\\-/-/g' -e 's/\\fB//g' -e 's/\\fI//g' -e 's/\\fR//g' "$page")

help=$("$tool" --help) || { echo "--help failed"; exit 1; }
# Commands: the first word of the lines under "commands:".
commands=$(printf '%s\n' "$help" | awk '/^commands:/ {on=1; next} on && /^$/ {on=0} on {print $1}')
[ -n "$commands" ] || { echo "no commands found in --help"; exit 1; }
options=$(printf '%s\n' "$help" | grep -o -- '--[a-z][a-z0-9-]*' | sort -u)
for command in $commands; do
    # A command's own --help, when it has one, names its options too.
    if own=$("$tool" "$command" --help 2>/dev/null); then
        options+=$'\n'$(printf '%s\n' "$own" | grep -o -- '--[a-z][a-z0-9-]*' | sort -u)
    fi
done
missing=0
for command in $commands; do
    # A command is described where a line of the page starts with it.
    if ! printf '%s\n' "$text" | grep -Eq -- "^$command( |$)"; then
        echo "command '$command' of --help is missing from vexorin-check(1)"
        missing=1
    fi
done
for option in $(printf '%s\n' "$options" | sort -u); do
    if ! printf '%s\n' "$text" | grep -q -- "$option\b"; then
        echo "option '$option' of --help is missing from vexorin-check(1)"
        missing=1
    fi
done
[ "$missing" -eq 0 ] || exit 1
echo "man_pages_test: ok ($(printf '%s\n' $commands | wc -l) commands, $(printf '%s\n' "$options" | sort -u | wc -l) options)"
