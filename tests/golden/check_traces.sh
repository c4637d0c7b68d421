#!/usr/bin/env bash
# The wire traces of three everyday runs on the simulated board must not change by a byte:
# program and read of the 16F628 example (the chip kept in a state file between the two),
# and erase of a 16F84A, all without --type so the detection runs too. The erase's read-back
# of the erased chip was added after the recording: it stands between the erase and the
# gauge's last wait, and says nothing (a blank chip).
set -euo pipefail
cli=$1
golden=$(cd "$(dirname "$0")" && pwd)
example=$golden/../../examples/blink16f628.hex
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() {
  local name=$1 chip=$2 state=$3
  shift 3
  "$cli" --port=sim --sim-chip="$chip" --sim-state="$work/$state" --settings="$work/none.ini" \
         --yes --trace="$work/$name.trace" "$@" >/dev/null
  if [[ $name == erase ]]; then
    local n head tail
    n=$(gzip -dc "$golden/$name.trace.gz" | wc -l)
    head -n $((n - 1)) "$work/$name.trace" >"$work/$name.head"
    tail -n 1 "$work/$name.trace" >"$work/$name.tail"
    if gzip -dc "$golden/$name.trace.gz" | head -n $((n - 1)) | cmp -s - "$work/$name.head" &&
       gzip -dc "$golden/$name.trace.gz" | tail -n 1 | cmp -s - "$work/$name.tail" &&
       ! grep -q '^M ' <(tail -n +"$n" "$work/$name.trace"); then
      return
    fi
    echo "trace of '$name' is not $golden/$name.trace.gz with a silent read-back before its last line" >&2
    exit 1
  fi
  if ! gzip -dc "$golden/$name.trace.gz" | cmp - "$work/$name.trace"; then
    echo "trace of '$name' differs from $golden/$name.trace.gz" >&2
    gzip -dc "$golden/$name.trace.gz" | diff - "$work/$name.trace" | head -n 20 >&2
    exit 1
  fi
}
run program 16F628 chip628.hex program "$example"
run read 16F628 chip628.hex read "$work/read.hex"
run erase 16F84A chip84.hex erase
echo "all traces unchanged"
