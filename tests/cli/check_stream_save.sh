#!/usr/bin/env bash
# "read" into what is not a regular file: a pipe, a FIFO, a device, and stdout redirected to
# a file, which is written in place (its inode kept). The HEX file is the same as a read into
# an ordinary file, and no message of the command lands in it.
set -euo pipefail
cli=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$work"
common=(--port=sim --sim-chip=16F84A --settings="$work/none.ini" --sim-state="$work/chip.hex")
printf ':040000000730800045\n:00000001FF\n' >blink.hex
"$cli" "${common[@]}" --type=16f84a program blink.hex >/dev/null 2>&1 || fail "program"
"$cli" "${common[@]}" read plain.hex >/dev/null 2>&1 || fail "read into a file"
grep -q '^:04000000' plain.hex || fail "the chip does not hold the program: $(cat plain.hex)"

# A pipe as stdout.
"$cli" "${common[@]}" read /dev/stdout 2>pipe.err | cat >piped.hex || fail "read into a pipe: $(cat pipe.err)"
cmp -s piped.hex plain.hex || fail "through a pipe: $(cat piped.hex)"

# stdout redirected to a file: written in place, not replaced.
: >redirected.hex
inode=$(stat -c %i redirected.hex)
"$cli" "${common[@]}" read /dev/stdout >redirected.hex 2>redirected.err || fail "read into stdout: $(cat redirected.err)"
cmp -s redirected.hex plain.hex || fail "redirected stdout: $(cat redirected.hex)"
[ "$(stat -c %i redirected.hex)" = "$inode" ] || fail "the redirected file was replaced"
grep -q "gespeichert: /dev/stdout" redirected.err || fail "the messages went missing: $(cat redirected.err)"

# A FIFO with its reader.
mkfifo fifo
cat fifo >from-fifo.hex &
reader=$!
"$cli" "${common[@]}" read fifo >/dev/null 2>fifo.err || fail "read into a FIFO: $(cat fifo.err)"
wait "$reader"
cmp -s from-fifo.hex plain.hex || fail "through a FIFO: $(cat from-fifo.hex)"
[ -p fifo ] || fail "the FIFO was replaced"

# A device.
"$cli" "${common[@]}" read /dev/null >/dev/null 2>null.err || fail "read into /dev/null: $(cat null.err)"
[ -c /dev/null ] || fail "/dev/null is no device any more"

# A reader that stops early: a save error, not a death by SIGPIPE.
set +e
"$cli" "${common[@]}" read /dev/stdout 2>closed.err | :
rc=${PIPESTATUS[0]}
set -e
[ "$rc" != 141 ] || fail "killed by SIGPIPE"

[ -z "$(ls -A | grep kolbrix-)" ] || fail "temporary files left: $(ls -A)"
echo "reads go straight into pipes, FIFOs, devices and a redirected stdout"
