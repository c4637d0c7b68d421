#!/usr/bin/env bash
# SIGINT between the bulk erase and the write-back of the calibration, on the simulated board
# with real waits. The run names the values that restore the chip. A 12F675 has lost its
# OSCCAL: the next run on the same state refuses it, and the values named give back exactly
# the chip an uninterrupted burn leaves. A 16F887's erase (counter at 0x2000) keeps the word
# at 0x2009: the next run goes ahead, and the word named is the one on the chip.
set -euo pipefail
cli=$1
work=$(mktemp -d)
pid=
cleanup() {
  [ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
printf ':0400000001280000D3\n:00000001FF\n' >"$work/small.hex"
common=(--port=sim --settings="$work/none.ini" --yes)

# interrupt CHIP STATE: a burn stopped by SIGINT in its bulk erase (the trace's 12 ms wait);
# sets advice to the options the run named. The trace goes through a FIFO so the signal
# follows the wait's line at once; one that still came too late is tried again.
interrupt() {
  local chip=$1 state=$2 line rc
  mkfifo "$work/trace"
  for _ in 1 2 3; do
    rm -f "$state"
    "$cli" "${common[@]}" --sim-chip="$chip" --sim-clock=real --sim-state="$state" --trace="$work/trace" \
      program "$work/small.hex" >"$work/out" 2>&1 &
    pid=$!
    while IFS= read -r line; do
      if [ "$line" = "S 12" ]; then
        kill -INT "$pid"
        cat >/dev/null
        break
      fi
    done <"$work/trace"
    rc=0
    wait "$pid" || rc=$?
    pid=
    [ "$rc" -eq 130 ] || { cat "$work/out" >&2; fail "$chip: exit $rc after SIGINT, expected 130"; }
    advice=$(sed -n 's/^kolbrix-cli: Abbruch nach dem Löschen: .*, mit \(--.*\) wiederherstellen$/\1/p' "$work/out")
    [ -z "$advice" ] || break
  done
  rm -f "$work/trace"
  [ -n "$advice" ] || { cat "$work/out" >&2; fail "$chip: no advice after the interrupted erase (three tries)"; }
}

# burn CHIP STATE [OPTIONS...]: the small file burnt on the virtual clock; the exit code in rc.
burn() {
  local chip=$1 state=$2
  shift 2
  rc=0
  "$cli" "${common[@]}" --sim-chip="$chip" --sim-state="$state" "$@" program "$work/small.hex" >"$work/out" 2>&1 || rc=$?
}

for chip in 12F675 16F887; do
  # The chip as a burn that nobody stopped leaves it.
  burn "$chip" "$work/$chip.done.hex"
  [ "$rc" -eq 0 ] || { cat "$work/out" >&2; fail "$chip: uninterrupted burn: exit $rc"; }

  state=$work/$chip.hex
  interrupt "$chip" "$state"
  case $chip in
    12F675)
      [ "$advice" = "--osccal=0x3480 --bandgap=2" ] || fail "$chip: advice $advice, not the factory's values"
      [ -s "$state" ] || fail "$chip: the erased chip was not kept"
      cp "$state" "$work/lost.hex"
      for run in 1 2; do
        burn "$chip" "$state"
        if [ "$rc" -ne 4 ] || ! grep -qF "Kalibrierwert (OSCCAL an 0x3FF) fehlt: gelesen 0x3FFF" "$work/out"; then
          cat "$work/out" >&2
          fail "$chip: run $run after the interrupt: exit $rc, not refused"
        fi
        cmp -s "$state" "$work/lost.hex" || fail "$chip: the refused run changed the chip"
      done
      ;;
    16F887)
      [ "$advice" = "--calword=0x2C8A" ] || fail "$chip: advice $advice, not the factory's word"
      burn "$chip" "$state"
      [ "$rc" -eq 0 ] || { cat "$work/out" >&2; fail "$chip: the run after the interrupt: exit $rc"; }
      cmp -s "$state" "$work/$chip.done.hex" || fail "$chip: the run after the interrupt left another chip"
      ;;
  esac
  # shellcheck disable=SC2086
  burn "$chip" "$state" $advice
  [ "$rc" -eq 0 ] || { cat "$work/out" >&2; fail "$chip: burn with $advice: exit $rc"; }
  cmp -s "$state" "$work/$chip.done.hex" ||
    { diff "$work/$chip.done.hex" "$state" | head -n 6 >&2; fail "$chip: $advice did not give back the chip"; }
done
echo "an interrupted erase names the calibration, and it restores the chip"
