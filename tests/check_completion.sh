#!/usr/bin/env bash
# Runs the bash completion of kolbrix-cli for a few prefixes as bash calls it on TAB, and
# checks its commands, options and values against the program's own --help, so the two
# cannot drift apart. Usage: check_completion.sh <completion file> <kolbrix-cli>
set -uo pipefail
# The help it is held against in both languages: German (C) and English.
if [[ $# -eq 2 ]]; then
    env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=C bash "$0" "$@" German &&
        env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=en_US.UTF-8 bash "$0" "$@" English
    exit
fi
completion=$1 cli=$2
# The completion asks the kolbrix-cli on the line, found as a user's would be.
PATH=$(dirname "$cli"):$PATH
source "$completion"
failures=0

# The words bash offers for the command line $1 (cursor at its end), sorted, one line.
complete_line()
{
    COMP_LINE=$1 COMP_POINT=${#1}
    COMP_WORDS=($1) COMP_CWORD=${#COMP_WORDS[@]}
    [[ $1 == *" " ]] && COMP_WORDS+=("")
    COMPREPLY=()
    _kolbrix_cli kolbrix-cli
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

expect()
{
    local got
    got=$(complete_line "$1")
    if [[ $got != "$2" ]]; then
        echo "FAIL: '$1' completes to '$got', expected '$2'"
        failures=$((failures + 1))
    fi
}

sorted() { tr ' ' '\n' | grep -v '^$' | sort -u | tr '\n' ' ' | sed 's/ $//'; }

help=$("$cli" --help) || exit 1
setup_help=$("$cli" setup --help) || exit 1
# Options of a help text with "=" after those that take a value, as the completion offers them.
options_of()
{
    awk '/^  (-h,)?--[a-z]/ { sub(/^  (-h,)?/, ""); rest = $0; sub(/^[^ ]+/, "", rest)
                              print $1 (rest ~ /^ [A-Z]+([:= ]|$)/ ? "=" : "") }' <<<"$1" | sorted
}
# The allowed values of an option as the help lists them: --port TEXT:{ppdev,direct,sim}.
values_of() { grep -oE -- "^  $2 [A-Z]+:\{[^}]*\}" <<<"$1" | sed -E 's/.*\{(.*)\}/\1/' | tr ',' ' ' | sorted; }

commands=$(sed -n '/^Subcommands:/,/^$/p' <<<"$help" | sed -nE 's/^  ([a-z]+) .*/\1/p' | sorted)
expect "kolbrix-cli " "$commands"
expect "kolbrix-cli ver" "verify"
expect "kolbrix-cli --" "$(options_of "$help")"
expect "kolbrix-cli setup --" "$(echo "$(options_of "$help") $(options_of "$setup_help")" | sorted)"
expect "kolbrix-cli --sim-" "--sim-chip= --sim-clock= --sim-lpt= --sim-state= --sim-strict"
for option in --port --sim-chip --sim-lpt --sim-clock; do
    expect "kolbrix-cli --port=sim $option=" "$(values_of "$help" $option)"
done
expect "kolbrix-cli setup --speed=" "$(values_of "$setup_help" --speed)"
expect "kolbrix-cli setup --treiber=" "7406 7407 an589"
expect "kolbrix-cli --type=" "$("$cli" types | grep -oE '1[26]f[0-9a]+' | sorted)"
expect "kolbrix-cli --type=16f62" "16f627 16f627a 16f628 16f628a"
expect "kolbrix-cli --port s" "sim"
expect "kolbrix-cli --sim-chip 16F84" "16F84 16F84A"

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# The values of --type and --sim-chip come from the program on the line, a user's parts too.
printf '[part.16F614Z]\nparent = "16F628A"\nprogram_words = 1024\ndevice_id = 0x11E0\n' >"$dir/mine.toml"
expect "kolbrix-cli --parts=$dir/mine.toml --type=16f614" "16f614z"
expect "kolbrix-cli --parts $dir/mine.toml --port=sim --sim-chip 16F614" "16F614Z"
expect "kolbrix-cli --type=16f614" ""
touch "$dir/blink.hex" "$dir/blink.asm" "$dir/BIG.HEX" && mkdir "$dir/bl-sub"
expect "kolbrix-cli program $dir/b" "$dir/bl-sub $dir/blink.hex"
expect "kolbrix-cli --port=sim --sim-chip 16F628 verify $dir/" "$dir/BIG.HEX $dir/bl-sub $dir/blink.hex"
expect "kolbrix-cli read $dir/bl" "$dir/bl-sub $dir/blink.asm $dir/blink.hex"
expect "kolbrix-cli --trace=$dir/blink." "$dir/blink.asm $dir/blink.hex"
expect "kolbrix-cli --sim-state $dir/blink" "$dir/blink.hex"

[[ $failures -eq 0 ]] && echo "completion: all prefixes as expected ($3)"
exit $((failures > 0))
