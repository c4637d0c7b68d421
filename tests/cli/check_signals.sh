#!/usr/bin/env bash
# Ctrl-C (SIGINT) and SIGTERM in the middle of "program" on the simulated board with real
# waits: the command stops at a frame boundary, powers the chip down and exits with
# 128 + the signal; the trace ends in the line state of a finished run and the simulated
# chip's lock file is gone.
set -euo pipefail
cli=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A full 16F628 of NOPs: 2048 words, 20 ms each in real time.
example=$work/long.hex
zeros=$(printf '0%.0s' $(seq 1 64))
for ((a = 0; a < 0x1000; a += 0x20)); do
  printf ':20%04X00%s%02X\n' "$a" "$zeros" $(((256 - (0x20 + (a >> 8) + (a & 0xFF)) % 256) % 256))
done >"$example"
echo ':00000001FF' >>"$example"
common=(--port=sim --sim-chip=16F628 --settings="$work/none.ini" --yes)

"$cli" "${common[@]}" --trace="$work/finished.trace" program "$example" >/dev/null 2>&1
finished_end=$(tail -n 6 "$work/finished.trace")

for sig in INT TERM; do
  trace="$work/$sig.trace"
  "$cli" "${common[@]}" --sim-clock=real --sim-state="$work/$sig.hex" --trace="$trace" program "$example" \
    >"$work/$sig.out" 2>"$work/$sig.err" &
  pid=$!
  # Wait for word cycles on the wire (their 20 ms waits), not for a fixed time.
  for _ in $(seq 1 300); do
    cycles=$(grep -c '^S 20$' "$trace" 2>/dev/null || true)
    [ "${cycles:-0}" -ge 5 ] && break
    sleep 0.05
  done
  kill -"$sig" "$pid"
  rc=0
  wait "$pid" || rc=$?
  want=$((128 + $(kill -l "$sig")))
  if [ "$rc" -ne "$want" ]; then
    echo "SIG$sig: exit $rc, expected $want" >&2
    cat "$work/$sig.err" >&2
    exit 1
  fi
  grep -q "unterbrochen" "$work/$sig.err" || { echo "SIG$sig: no word of the interruption" >&2; exit 1; }
  if [ "$(tail -n 6 "$trace")" != "$finished_end" ]; then
    echo "SIG$sig: the trace does not end as a finished run does" >&2
    diff <(echo "$finished_end") <(tail -n 6 "$trace") >&2 || true
    exit 1
  fi
  [ -s "$work/$sig.hex" ] || { echo "SIG$sig: the simulated chip's state was not kept" >&2; exit 1; }
  [ ! -e "$work/$sig.hex.lock" ] || { echo "SIG$sig: the state's lock file was left behind" >&2; exit 1; }
done

# A run killed outright leaves its lock file, but no lock: the next run goes ahead and
# takes the file with it.
"$cli" "${common[@]}" --sim-clock=real --sim-state="$work/KILL.hex" program "$example" >/dev/null 2>&1 &
pid=$!
for _ in $(seq 1 100); do [ -e "$work/KILL.hex.lock" ] && break; sleep 0.05; done
sleep 0.3
kill -KILL "$pid"
{ wait "$pid"; } 2>/dev/null || true
[ -e "$work/KILL.hex.lock" ] || { echo "SIGKILL: no lock file to take over (the check proves nothing)" >&2; exit 1; }
timeout 30 "$cli" "${common[@]}" --sim-state="$work/KILL.hex" detect >/dev/null 2>"$work/KILL.err" ||
  { echo "SIGKILL: the next run did not go ahead" >&2; cat "$work/KILL.err" >&2; exit 1; }
[ ! -e "$work/KILL.hex.lock" ] || { echo "SIGKILL: the next run left the lock file behind" >&2; exit 1; }
# SIGINT between a 12F675's erase and the write-back of its calibration: the values that
# restore it are on stderr, which outlives the run even when the output goes to a pipe.
trace=$work/675.trace
"$cli" --port=sim --sim-chip=12F675 --settings="$work/none.ini" --yes --sim-clock=real --sim-state="$work/675.hex" \
  --trace="$trace" erase >"$work/675.out" 2>"$work/675.err" &
pid=$!
for _ in $(seq 1 300); do
  grep -q '^S 12$' "$trace" 2>/dev/null && break  # the bulk erase's wait
  sleep 0.02
done
kill -INT "$pid"
rc=0
wait "$pid" || rc=$?
[ "$rc" -eq 130 ] || { echo "12F675: exit $rc after SIGINT in the erase" >&2; cat "$work/675.err" >&2; exit 1; }
grep -q 'Kalibrierwert womöglich verloren (OSCCAL 0x3480, Bandgap 2), mit --osccal=0x3480 --bandgap=2 wiederherstellen' \
  "$work/675.err" || { echo "12F675: stderr does not say how to restore the calibration" >&2; cat "$work/675.err" >&2; exit 1; }
echo "interrupted runs end powered down"
