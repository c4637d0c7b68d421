#!/usr/bin/env bash
# A few everyday runs on the simulated board and the help, each in German (LANG=C) and in
# English (LANG=en_US.UTF-8): the exit code and what a script reads (the chip's contents, a
# read HEX file, the type list, the error counters, the checksum, a script's j or n to a
# question) are the same in both, and the English run shows no German.
# The help of the other programs given is held the same way.
# Usage: check_languages.sh <kolbrix-cli> <examples folder> [program ...]
set -uo pipefail
cli=$(realpath "$1") examples=$(realpath "$2")
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Words of German texts that are in the catalogue; none may reach an English run.
german_words='Hilfe|unerwartet|erlaubt|fehlt|Befehl|Programmspeicher|Daten-EEPROM|erkannt|Zeitprofil|gespeichert|Fehlerstatistik|Typliste|Einstellungsdatei|nicht|Datei|Hinweis|gelöscht|leer|gefunden|Sockel|Fassung|kein|keine|Falscher|Wert'
# Runs case $1 in language $2 (de or en) with the rest as arguments, in a folder of its own.
run()
{
    local name=$1 lang=$2
    shift 2
    local dir=$work/$name.$lang
    mkdir -p "$dir"
    [[ -f $dir/in ]] || : >"$dir/in"
    local locale=C
    [[ $lang == en ]] && locale=en_US.UTF-8
    (cd "$dir" && env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=$locale \
        "$cli" --port=sim --settings=settings.ini --sim-state=chip.hex "$@" <"$dir/in" >out 2>err)
    echo $? >"$dir/rc"
}

# What a script reads from a case's run: the files it left and the lines a script parses.
machine()
{
    local dir=$work/$1.$2
    cat "$dir/rc"
    [[ -f $dir/chip.hex ]] && cat "$dir/chip.hex"
    [[ -f $dir/read.hex ]] && cat "$dir/read.hex"
    case $1 in
    types) cat "$dir/out" ;;
    help*) ;;
    *) grep -E '^  (Program|Data|Config/ID) |^O\.K\.$' "$dir/out"
       grep -oE '0x[0-9A-F]{4}$' "$dir/out" ;;
    esac
}

check()
{
    local name=$1 want=$2
    shift 2
    run "$name" de "$@"
    run "$name" en "$@"
    local rc
    rc=$(cat "$work/$name.de/rc")
    [[ $rc == "$want" ]] || fail "$name: exit $rc in German, expected $want"
    cmp -s <(machine "$name" de) <(machine "$name" en) ||
        fail "$name: German and English differ in what a script reads: $(diff <(machine "$name" de) <(machine "$name" en) | head -n 6)"
    local said
    said=$(cat "$work/$name.en/out" "$work/$name.en/err")
    if grep -qE "[äöüÄÖÜß]|\\b($german_words)\\b" <<<"$said"; then
        fail "$name: German in the English run: $(grep -E "[äöüÄÖÜß]|\\b($german_words)\\b" <<<"$said" | head -n 3)"
    fi
    # German stays German: the test runs are not all English by mistake.
    if [[ $name != types ]] && ! grep -qE "[äöüÄÖÜß]|\\b($german_words)\\b" "$work/$name.de/out" "$work/$name.de/err"; then
        fail "$name: no German in the German run"
    fi
}

seed_burnt_chip()
{
    local lang
    for lang in de en; do
        mkdir -p "$work/$1.$lang"
        cp "$work/burn.$lang/chip.hex" "$work/$1.$lang/chip.hex"
    done
}

# Case $1 on a board whose Vdd is switched by hand, answering $2 to the supply-order question.
seed_hand_switch()
{
    local lang
    for lang in de en; do
        mkdir -p "$work/$1.$lang"
        "$cli" --settings="$work/$1.$lang/settings.ini" setup --schalter=hand >/dev/null
        echo "$2" >"$work/$1.$lang/in"
    done
}

check detect 0 --sim-chip=12F675 detect
check burn 0 program "$examples/blink16f628.hex"
seed_burnt_chip read
check read 0 read read.hex
check failed-verify 1 verify "$examples/blink16f84a.hex" --type=16f628
check no-programmer 3 --sim-lpt=none search
check refused-type 4 --type=16f84 program "$examples/blink16f628.hex"
check usage-error 2 --config=0x9999 program "$examples/blink16f628.hex"
check unknown-command 2 bogus
# A script's answer means the same in both languages.
seed_hand_switch answer-yes j
check answer-yes 0 --sim-chip=12F675 --type=12f675 blank
seed_hand_switch answer-no n
check answer-no 4 --sim-chip=12F675 --type=12f675 blank
check types 0 types
check help 0 --help
check checksum 0 checksum --type=16f628 "$examples/blink16f628.hex"

for program in "$@"; do
    cli=$(realpath "$program")
    check "help-$(basename "$program")" 0 --help
done

[[ $failures -eq 0 ]] && echo "languages: exit codes and machine output alike, English without German"
exit $((failures > 0))
