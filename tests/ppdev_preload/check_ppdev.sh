#!/usr/bin/env bash
# The unmodified programs on their real ppdev path (open, PPEXCL, PPCLAIM, PPWDATA, PPRSTATUS,
# PPRELEASE, close), with the simulated board behind /dev/parport0 through a preloaded library:
# the wire is the one --port=sim produces, and refused ports are explained as they should be.
# Usage: check_ppdev.sh PRELOAD EXAMPLES SKIP_REASON KOLBRIX_CLI [KOLBRIX KOLBRIX_TESTER]
set -euo pipefail
preload=$1 examples=$2 skip=$3 cli=$4
kolbrix=${5:-} tester=${6:-}

if [ -n "$skip" ]; then
  echo "SKIP: $skip: LD_PRELOAD cannot go before the sanitizer runtime"
  exit 77
fi
for program in "$cli" $kolbrix $tester; do
  if ldd "$program" 2>/dev/null | grep -Eq 'lib(a|t|ub|hwa)san'; then
    echo "SKIP: $program carries a sanitizer runtime: LD_PRELOAD cannot go before it"
    exit 77
  fi
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A fixed delay setting, so the run on real time is short and both backends pace alike.
"$cli" --port=sim --settings="$work/fast.ini" setup --speed 0 >/dev/null
common=(--settings="$work/fast.ini" --yes)
# The preloaded board; every call of the library's own is logged.
onppdev() {
  env LD_PRELOAD="$preload" KOLBRIX_PPDEV_LOG="$work/calls.log" "$@"
}

# --- burn, verify and read: the same wire as on the simulated board ---------------------
hex=$examples/blink16f877.hex
for step in "program $hex" "verify $hex" "read $work/ppdev.hex"; do
  name=${step%% *}
  # shellcheck disable=SC2086
  onppdev KOLBRIX_PPDEV_CHIP=16F877 KOLBRIX_PPDEV_STATE="$work/ppdev.state" \
    "$cli" "${common[@]}" --trace="$work/ppdev.$name.trace" $step >"$work/ppdev.$name.out" 2>&1 ||
    { cat "$work/ppdev.$name.out" >&2; fail "$name on ppdev"; }
  step=${step/ppdev.hex/sim.hex}
  # shellcheck disable=SC2086
  "$cli" --port=sim --sim-chip=16F877 --sim-state="$work/sim.state.hex" "${common[@]}" \
    --trace="$work/sim.$name.trace" $step >"$work/sim.$name.out" 2>&1 ||
    { cat "$work/sim.$name.out" >&2; fail "$name on sim"; }
  grep -q '^W ' "$work/ppdev.$name.trace" || fail "$name: no port write in the ppdev trace"
  if ! cmp -s "$work/ppdev.$name.trace" "$work/sim.$name.trace"; then
    diff "$work/sim.$name.trace" "$work/ppdev.$name.trace" | head -n 20 >&2
    fail "$name: the ppdev trace differs from --port=sim's"
  fi
  grep -q '^O.K.$' "$work/ppdev.$name.out" || [ "$name" = read ] ||
    { cat "$work/ppdev.$name.out" >&2; fail "$name on ppdev did not end O.K."; }
done
cmp -s "$work/ppdev.hex" "$work/sim.hex" || fail "read: the files of ppdev and sim differ"

# Each node: exclusive before claim, released before it is closed, nothing touched unclaimed,
# and the chip saw every wait it needs.
for node in /dev/parport0 /dev/parport1; do
  run=$(printf 'open %s\nexcl %s\nclaim %s exclusive\nrelease %s\nclose %s' "$node" "$node" "$node" "$node" "$node")
  got=$(grep " $node" "$work/calls.log")
  [ "$got" = "$(printf '%s\n%s\n%s' "$run" "$run" "$run")" ] || fail "calls on $node in three runs: $got"
done
grep -q 'unclaimed\|unknown ioctl\|still claimed' "$work/calls.log" && fail "$(grep 'unclaimed\|unknown\|still' "$work/calls.log" | head -n 3)"
grep -q 'chip complains' "$work/calls.log" && fail "$(grep 'chip complains' "$work/calls.log" | head -n 3)"

# --- every cell of the chip kept from one run to the next ---------------------------------
# A 16F887's second configuration word verifies in the next run; a lost calibration word stays
# lost, refused in this run and the next.
printf ':0400000001280000D3\n:02400E00F42F8D\n:02401000FF3E71\n:00000001FF\n' >"$work/p887.hex"
for step in program verify; do
  onppdev KOLBRIX_PPDEV_CHIP=16F887 KOLBRIX_PPDEV_STATE="$work/p887.state" \
    "$cli" "${common[@]}" "$step" "$work/p887.hex" >"$work/p887.out" 2>&1 || { cat "$work/p887.out" >&2; fail "16F887 $step"; }
  grep -q '^O.K.$' "$work/p887.out" || { cat "$work/p887.out" >&2; fail "16F887 $step did not end O.K."; }
done
echo "C 9 3fff" >"$work/lost.state"
for run in 1 2; do
  rc=0
  onppdev KOLBRIX_PPDEV_CHIP=16F887 KOLBRIX_PPDEV_STATE="$work/lost.state" \
    "$cli" "${common[@]}" program "$work/p887.hex" >"$work/lost.out" 2>&1 || rc=$?
  if [ "$rc" -ne 4 ] || ! grep -qF "Kalibrierwert (Kalibrierwort an 0x2009) fehlt" "$work/lost.out"; then
    cat "$work/lost.out" >&2
    fail "lost calibration word, run $run: exit $rc, not refused"
  fi
done

# --- refused ports: the reason, the hint, and the exit code --------------------------------
# expect NAME WANT_RC TEXT... -- ENV...: search with the fault, every TEXT on standard error.
expect() {
  local name=$1 want=$2
  shift 2
  local texts=()
  while [ "$1" != -- ]; do texts+=("$1"); shift; done
  shift
  local rc=0
  onppdev "$@" "$cli" "${common[@]}" search >"$work/out" 2>"$work/err" || rc=$?
  [ "$rc" -eq "$want" ] || { cat "$work/err" >&2; fail "$name: exit $rc, expected $want"; }
  for text in "${texts[@]}"; do
    grep -qF -- "$text" "$work/err" || { cat "$work/err" >&2; fail "$name: no \"$text\" on stderr"; }
  done
  if grep -q 'Inappropriate\|No such\|Permission denied' "$work/err"; then
    fail "$name: English text on stderr: $(cat "$work/err")"
  fi
}
hint="Ohne Hardware ausprobieren: mit --port=sim"
expect "printer driver holds both ports" 3 \
  "/dev/parport0: Gerät oder Ressource belegt (Port wird von einem anderen Programm benutzt)" "$hint" \
  -- KOLBRIX_PPDEV_FAULT=claim=EBUSY
grep -qF "Der Porttreiber kann nicht geöffnet werden!" "$work/out" || fail "EBUSY: no driver box on stdout"
expect "not in group lp" 3 "/dev/parport1: Zugriff verweigert (Benutzer muss in der Gruppe lp sein)" "$hint" \
  -- KOLBRIX_PPDEV_FAULT=open=EACCES
expect "no port behind the node" 3 \
  "/dev/parport0: Gerät oder Adresse nicht vorhanden (kein Parallelport hinter der Gerätedatei: Port-Hardware fehlt oder ist im BIOS abgeschaltet)" \
  -- KOLBRIX_PPDEV_FAULT=open=ENXIO
grep -q 'modprobe -r lp' "$work/err" && fail "ENXIO on open blames the printer driver"
expect "exclusive claim refused" 3 "Port-Hardware fehlt" "sudo modprobe -r lp" -- KOLBRIX_PPDEV_FAULT=claim=ENXIO
expect "node is no parallel port" 3 "/dev/parport0: ist kein ppdev-Parallelport" -- KOLBRIX_PPDEV_FAULT=excl=ENOTTY
# LPT2 busy, the board on LPT1: found there, the busy port still named.
expect "one port busy" 0 "/dev/parport1: Gerät oder Ressource belegt" "$hint" \
  -- KOLBRIX_PPDEV_FAULT=claim@/dev/parport1=EBUSY
grep -q "Progler gefunden an LPT 1" "$work/out" || fail "one port busy: board not found on LPT1"
expect "no node at all" 3 "keine Gerätedatei für LPT1 oder LPT2 vorhanden (/dev/parport1, /dev/parport0)" "$hint" \
  -- KOLBRIX_PPDEV_NODES=none
# A node given by --parport that is a link into nothing.
ln -s "$work/parport7" "$work/lpt"
rc=0
onppdev KOLBRIX_PPDEV_NODES=none "$cli" "${common[@]}" --parport=LPT1="$work/lpt" search >/dev/null 2>"$work/err" || rc=$?
[ "$rc" -eq 3 ] || fail "dangling link: exit $rc"
grep -qF "$work/lpt: das Ziel der Verknüpfung, $work/parport7, existiert nicht" "$work/err" ||
  fail "dangling link not named: $(cat "$work/err")"
grep -q "ppdev geladen" "$work/err" && fail "dangling link: sent to load ppdev: $(cat "$work/err")"

# --- the window programs reach the board through the same path ----------------------------
# start_gui NAME TRACE_TEXT PROGRAM ENV...: runs offscreen until the search's box is in the
# trace, ends it with SIGTERM and expects the port released on the way out.
start_gui() {
  local name=$1 text=$2 program=$3
  shift 3
  local trace=$work/$name.trace
  : >"$work/calls.log"
  # Not through onppdev: $! must be the program's own process, not a subshell's.
  env LD_PRELOAD="$preload" KOLBRIX_PPDEV_LOG="$work/calls.log" QT_QPA_PLATFORM=offscreen \
    XDG_CONFIG_HOME="$work/config.$name" "$@" "$program" --trace="$trace" >"$work/$name.out" 2>"$work/$name.err" &
  local pid=$!
  pids+=("$pid")
  for _ in $(seq 1 400); do
    grep -qF -- "$text" "$trace" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  grep -qF -- "$text" "$trace" 2>/dev/null || { cat "$work/$name.err" >&2; fail "$name: no \"$text\" in its trace"; }
  kill -TERM "$pid"
  local rc=0
  wait "$pid" || rc=$?
  [ "$rc" -eq 143 ] || { cat "$work/$name.err" >&2; fail "$name: exit $rc after SIGTERM, expected 143"; }
}
if [ -n "$kolbrix" ]; then
  start_gui kolbrix "M OK: Progler gefunden" "$kolbrix"
  grep -q '^claim /dev/parport0 exclusive$' "$work/calls.log" || fail "kolbrix: no exclusive claim"
  grep -q '^release /dev/parport0$' "$work/calls.log" || fail "kolbrix: port not released at the end: $(cat "$work/calls.log")"
fi
if [ -n "$tester" ]; then
  start_gui tester "M OK: Progler gefunden" "$tester"
  grep -q '^release /dev/parport0$' "$work/calls.log" || fail "tester: port not released at the end: $(cat "$work/calls.log")"
  # No node: the box and standard error name the nodes; standard error also names --port=sim.
  start_gui tester-nonode "blinder Test an LPT1" "$tester" KOLBRIX_PPDEV_NODES=none
  grep -qF "keine Gerätedatei für LPT1 oder LPT2 vorhanden (/dev/parport1, /dev/parport0)" "$work/tester-nonode.trace" ||
    fail "tester: the box does not name the missing nodes: $(grep '^M' "$work/tester-nonode.trace")"
  for text in "kolbrix-tester: keine Gerätedatei für LPT1 oder LPT2 vorhanden (/dev/parport1, /dev/parport0)" "$hint"; do
    grep -qF -- "$text" "$work/tester-nonode.err" || fail "tester: no \"$text\" on stderr: $(cat "$work/tester-nonode.err")"
  done
fi
echo "ppdev path: same wire as the simulator, refusals explained"
