#!/usr/bin/env bash
# The windows under a real X server (Xvfb), driven with real X input by xdotool: clicks at
# the layout's coordinates, keys into the boxes a chip command opens. Offscreen tests send
# events straight to widgets; a box nobody can answer with a real keyboard passes them.
#
# Usage: display_test.sh BUILD_DIR SOURCE_DIR PROGRAM CASE
#   PROGRAM: kolbrix | kolbrix18 | kolbrix-tester
#   CASE: wrong-type-return | wrong-type-click | key-to-box | signal-hand-switch | hand-switch |
#         eeprom-failure | close-during-burn | viewer-during-burn | setup-closed-during-burn |
#         program-info (kolbrix, kolbrix18);
#         successor-burn | disassembler-again | calibration-burn | calibration-burn-english |
#         calibration-prompt |
#         calibration-stop | config2-burn | type-change-config | eeprom-question | checksum |
#         family683-burn | family716-burn | family616-burn | family635-burn | family7x7-panel | help |
#         help-english |
#         burn-english (kolbrix);
#         line-switch (kolbrix-tester)
# Exit 77 (skipped) where Xvfb or xdotool is missing.
set -uo pipefail
build=$1 src=$2 program=$3 case=$4

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/setup-deps installs it)"; exit 77; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL ($program $case): $*"
  command -v import >/dev/null && [ -n "${DISPLAY:-}" ] &&
    import -window root "$build/display-$program-$case.png" 2>/dev/null && echo "  screen: $build/display-$program-$case.png"
  [ -f "$work/trace.txt" ] && grep '^M ' "$work/trace.txt" | sed 's/^/  trace: /'
  [ -f "$work/stderr" ] && grep -v XDG_RUNTIME "$work/stderr" | tail -n 5 | sed 's/^/  stderr: /'
  exit 1
}

# ---- the X server ------------------------------------------------------------------------
# Display tests run side by side: two servers starting at once can race for a display
# number, and the loser's number then belongs to nobody. A server counts once a client
# has talked to it; otherwise it is started again. Without -noreset the server starts
# afresh whenever its last client leaves (each xdotool call is one), and a program that
# connects just then can be dropped before it has a window.
for attempt in 1 2 3 4 5; do
  : >"$work/display"
  Xvfb -displayfd 5 -noreset -screen 0 1280x1024x24 -nolisten tcp 5>"$work/display" 2>/dev/null &
  xvfb=$!
  pids+=($xvfb)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  if [ -s "$work/display" ] && DISPLAY=":$(cat "$work/display")" xdotool getdisplaygeometry >/dev/null 2>&1 &&
     kill -0 "$xvfb" 2>/dev/null; then
    break
  fi
  kill "$xvfb" 2>/dev/null
  : >"$work/display"
  sleep "0.$((RANDOM % 9 + 1))"
done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"
unset QT_QPA_PLATFORM
export QT_QPA_PLATFORM=xcb

examples=$src/examples
cli=$build/src/cli/kolbrix-cli
# The developer's own parts files stay out.
export XDG_CONFIG_HOME=$work/config
settings=$work/Kolbrix.ini
state=$work/chip.hex

# A case named "...-english" runs the programs in English, as a locale other than German asks.
if [[ $case == *-english ]]; then
  unset LC_ALL LC_MESSAGES LANGUAGE
  export LANG=en_US.UTF-8
fi

# "name x y width height" of every widget of the window, as the program lays it out.
case $program in
  kolbrix) window=main binary=$build/src/app/kolbrix ;;
  kolbrix18) window=main18 binary=$build/src/app/kolbrix18 ;;
  kolbrix-tester) window=tester binary=$build/src/tester/kolbrix-tester ;;
esac
"$build/tests/app/kolbrix-grab" --layout "$window" >"$work/layout" || fail "no layout"

# ---- helpers -----------------------------------------------------------------------------
boxes='^(Problem|Kolbrix|KolbrixTester)$'  # the captions of the programs' message boxes
start() {  # start ARGS...: the program on the simulated board, its trace in the work folder
  local settings_option=--settings="$settings"
  [ "$program" = kolbrix-tester ] && settings_option=""  # the tester keeps no settings
  "$binary" --port=sim $settings_option --trace="$work/trace.txt" "$@" >"$work/stdout" 2>"$work/stderr" &
  app=$!
  pids+=($app)
  # Without a settings file the search greets the board with a box first.
  local until=$((SECONDS + 20)) id
  main=""
  while [ -z "$main" ] && [ $SECONDS -lt $until ]; do
    main=$(xdotool search --onlyvisible --name "${main_title:-simuliert}" 2>/dev/null | head -n 1)
    id=$(box 0)
    [ -n "$id" ] && [ -z "$main" ] && answer_with_return "$id"
  done
  [ -n "$main" ] || fail "the main window did not appear"
  sleep 1.5  # the info window of the start has gone
}
geometry() {  # geometry WINDOW -> X Y W H
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$X $Y $WIDTH $HEIGHT"
}
click_control() {  # click_control NAME [WINDOW LAYOUT]: a click at the middle of the control
  local window=${2:-$main} layout=${3:-$work/layout} name x y w h wx wy
  read -r name x y w h < <(grep "^$1 " "$layout") || fail "no control $1 in the layout"
  read -r wx wy _ _ < <(geometry "$window")
  xdotool windowraise "$window"
  pointer_click $((wx + x + w / 2)) $((wy + y + h / 2))
}
panel_shows() {  # panel_shows LAYOUT CHIP "SHOWN..." "HIDDEN...": the panel's boxes for a type
  local control
  for control in $3; do
    grep -q "^$control " "$1" || fail "$control is not shown on a $2"
  done
  for control in $4; do
    grep -q "^$control " "$1" && fail "$control is shown on a $2"
  done
  return 0
}
burn_went_through() {  # no box of the trace says the burn was broken off
  grep -q '^M .*abgebrochen' "$work/trace.txt" && fail "the burn failed: $(grep '^M ' "$work/trace.txt")"
  return 0
}
form_closes() {  # form_closes WHY: the calibration form is gone within 5 s, or the test fails
  local until=$((SECONDS + 5))
  while [ -n "$(window_named '^Kalibrierwert$' 0)" ]; do
    [ $SECONDS -lt "$until" ] || fail "$1"
    sleep 0.2
  done
}
tick_boxes() {  # tick_boxes LAYOUT NAME...: a click on each check box's square, where the middle
  # of a wide box's caption would be no click
  local layout=$1 name x y h wx wy
  shift
  for name in "$@"; do
    read -r _ x y _ h < <(grep "^$name " "$layout") || fail "no control $name in the layout"
    read -r wx wy _ _ < <(geometry "$main")
    pointer_click $((wx + x + 8)) $((wy + y + h / 2))
    sleep 0.3
  done
}
pointer_click() {  # pointer_click X Y: a click there; --sync waits for a move that a pointer
  # already in place never makes (15 s, then xdotool gives up)
  local X Y SCREEN WINDOW
  eval "$(xdotool getmouselocation --shell)"
  if [ "$X" = "$1" ] && [ "$Y" = "$2" ]; then
    xdotool click 1
  else
    xdotool mousemove --sync "$1" "$2" click 1
  fi
}
box() {  # box [SECONDS]: the id of an open message box, or nothing after the time
  local tries=$(( ${1:-10} * 5 )) id
  [ "$tries" -ge 1 ] || tries=1
  while [ "$tries" -gt 0 ]; do
    id=$(xdotool search --onlyvisible --name "$boxes" 2>/dev/null | head -n 1)
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.2
    tries=$((tries - 1))
  done
}
answer_with_return() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  sleep 0.2
  xdotool key Return
}
answer_with_click() {  # the OK button sits in the box's lower right corner
  local x y w h
  read -r x y w h < <(geometry "$1")
  xdotool mousemove --sync $((x + w - 50)) $((y + h - 22)) click 1
}
gone() {  # gone WINDOW SECONDS: true once the window is no longer shown
  local until=$((SECONDS + $2))
  while [ $SECONDS -lt "$until" ]; do
    xdotool search --onlyvisible --name "$boxes" 2>/dev/null | grep -qx "$1" || return 0
    sleep 0.2
  done
  return 1
}
still_shown() { xdotool search --onlyvisible --name "$boxes" 2>/dev/null | grep -qx "$1"; }
finish() {  # "Ende" from the toolbar; the program must end with 0
  click_control ToolButton5
  wait_exit 20
  [ "$rc" -eq 0 ] || fail "exit code $rc after Ende; stderr: $(cat "$work/stderr")"
}
wait_exit() {
  local until=$((SECONDS + $1))
  while kill -0 "$app" 2>/dev/null; do
    [ $SECONDS -lt "$until" ] || fail "the program did not end"
    sleep 0.2
  done
  wait "$app"
  rc=$?
}
record() {  # record ADDRESS BYTES...: one Intel HEX data record
  local sum=$(( $# - 1 + ($1 >> 8) + ($1 & 255) )) line
  line=$(printf ':%02X%04X00' $(( $# - 1 )) "$1")
  shift
  for b in "$@"; do line+=$(printf '%02X' "$b"); sum=$((sum + b)); done
  printf '%s%02X\n' "$line" $(( (256 - sum % 256) % 256 ))
}
long_16f84a_hex() {  # half the program memory: a burn of several seconds on the real clock
  for ((a = 0; a < 1024; a += 16)); do
    record $a 1 0 2 0 3 0 4 0 5 0 6 0 7 0 8 0
  done
  echo ':00000001FF'
}
shot() {  # shot WINDOW FILE: what the screen shows of the window
  local x y w h
  read -r x y w h < <(geometry "$1")
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$2"
}
last_write() { grep '^W ' "$1" | tail -n 1; }
traced() { grep -qF "M $1" "$work/trace.txt" || fail "the trace has no message \"$1\""; }
wait_for_file() {  # the simulated chip is stored after every command that changed it
  local until=$((SECONDS + $2))
  while [ ! -s "$1" ]; do
    [ $SECONDS -lt "$until" ] || fail "the command did not end within $2 s"
    sleep 0.2
  done
}
verify_chip() {  # verify_chip CHIP FILE: the simulated chip holds the file
  "$cli" --port=sim --sim-chip="$1" --sim-state="$state" --type="${1,,}" verify "$2" >"$work/verify" 2>&1 \
    || fail "the chip does not hold $2: $(cat "$work/verify")"
}

answer_until_stored() {  # answer_until_stored SECONDS [CKSUM]: every box with Return until the
  # command has stored the simulated chip (its file differs from CKSUM, or exists)
  local until=$((SECONDS + $1)) id
  answered=0
  while [ $SECONDS -lt "$until" ]; do
    if [ -s "$state" ] && [ "$(cksum <"$state")" != "${2:-}" ]; then
      sleep 0.5
      [ -z "$(box 0)" ] && return
    fi
    id=$(box 0)
    if [ -n "$id" ]; then
      answer_with_return "$id"
      gone "$id" 5 || fail "box $((answered + 1)) could not be answered"
      answered=$((answered + 1))
    fi
  done
  fail "the command did not end within $1 s"
}

as_first() {  # as_first NAME WHEN: the viewer now looks exactly as at its first opening
  # The text caret blinks: a few shots over more than one blink period, one must match.
  local differing
  for _ in 1 2 3 4 5; do
    shot "$viewer" "$work/$1.png"
    differing=$(compare -metric AE "$work/first.png" "$work/$1.png" null: 2>&1)
    [ "$differing" = 0 ] && return
    sleep 0.3
  done
  cp "$work/first.png" "$work/$1.png" "$build/"
  fail "$2, $differing pixels differ from the first opening"
}
reopen_disassembler() {  # scroll, activate again, close and reopen; compare each time
  click_control ToolButton11
  viewer=$(xdotool search --sync --onlyvisible --name 'Assembler-Betrachter' | head -n 1)
  [ -n "$viewer" ] || fail "the disassembler did not open"
  sleep 1
  shot "$viewer" "$work/first.png"
  read -r vx vy vw vh < <(geometry "$viewer")
  xdotool mousemove --sync $((vx + vw / 2)) $((vy + vh / 2)) click --repeat 40 --delay 20 5
  sleep 0.5
  shot "$viewer" "$work/scrolled.png"
  [ "$(compare -metric AE "$work/first.png" "$work/scrolled.png" null: 2>&1)" != 0 ] || fail "the listing did not scroll"
  # Activated again by a click after the main window had the focus.
  read -r mx my mw mh < <(geometry "$main")
  xdotool windowraise "$main"
  xdotool mousemove --sync $((mx + mw - 20)) $((my + mh - 40)) click 1
  sleep 0.5
  xdotool windowraise "$viewer"
  xdotool mousemove --sync $((vx + vw / 2)) $((vy + vh / 2)) click 1
  sleep 1
  as_first activated "activated again"
  "$build/tests/app/kolbrix-grab" --layout asm >"$work/asm-layout" || fail "no layout of the disassembler"
  click_control Button1 "$viewer" "$work/asm-layout"
  xdotool search --onlyvisible --name 'Assembler-Betrachter' >/dev/null && sleep 1
  click_control ToolButton11
  viewer=$(xdotool search --sync --onlyvisible --name 'Assembler-Betrachter' | head -n 1)
  sleep 1
  as_first again "opened again"
}

window_named() {  # window_named TITLE SECONDS: the id of a shown window whose name matches, or
  # nothing after the time (0: one look)
  local until=$((SECONDS + $2)) id
  while :; do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [ -n "$id" ] && { echo "$id"; return; }
    [ $SECONDS -lt "$until" ] || return
    sleep 0.2
  done
}
word_at() {  # word_at FILE WORD_ADDRESS: the word of a HEX file as four hex digits, or nothing
  local want=$(($2 * 2)) line n a i
  while read -r line; do
    line=${line%$'\r'}
    [ "${line:7:2}" = 00 ] || continue
    n=$((16#${line:1:2})) a=$((16#${line:3:4}))
    if [ "$want" -ge "$a" ] && [ "$want" -lt $((a + n)) ]; then
      i=$((9 + (want - a) * 2))
      echo "${line:i+2:2}${line:i:2}"
      return
    fi
  done <"$1"
}
expect_word() {  # expect_word FILE WORD_ADDRESS WORD
  local got
  got=$(word_at "$1" "$2")
  [ "$got" = "$3" ] || fail "$(basename "$1") has ${got:-nothing} at $(printf '0x%03X' "$2"), not $3"
}
p675_hex() {  # a few words and an INTOSC configuration, band-gap bits left erased
  record 0 5 0x28 0 0 0 0 0 0 0 0 0x83 0x16
  record 0x400E 0xB4 0x31
  echo ':00000001FF'
}
read_into() {  # read_into FILE: "Lesen", the file named in its save dialog by keys
  click_control ReadBTN
  local save
  save=$(window_named '^HEX-Datei speichern$' 30)
  [ -n "$save" ] || fail "Lesen opened no save dialog"
  xdotool windowfocus --sync "$save" 2>/dev/null || true
  sleep 0.5
  xdotool key ctrl+a
  xdotool type --delay 20 "$1"
  xdotool key Return
  wait_for_file "$1" 20
}
answer_board_notice() {  # the 12F675's "Hinweis" comes once, right after the window
  local notice
  notice=$(window_named '^Hinweis$' 10)
  [ -n "$notice" ] || fail "no board notice for the 12F675"
  answer_with_return "$notice"
  gone "$notice" 5 || fail "the board notice could not be answered"
}

panel_of() {  # panel_of NAME WINDOW_PNG OUT_PNG: the control's part of a picture of the window
  local name x y w h
  read -r name x y w h < <(grep "^$1 " "$work/layout") || fail "no control $1 in the layout"
  convert "$2" -crop "${w}x${h}+${x}+${y}" +repage "$3"
}
same_picture() {  # same_picture A B: no pixel differs by more than a little
  local differing
  differing=$(compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1)
  [ "$differing" = 0 ]
}

# ---- the cases ---------------------------------------------------------------------------
case $case in
wrong-type-return | wrong-type-click)
  start --sim-chip=16F628 /p16f84 "/f$examples/blink16f84a.hex"
  click_control ProgBTN
  id=$(box) && [ -n "$id" ] || fail "no box for the wrong type"
  if [ "$case" = wrong-type-return ]; then answer_with_return "$id"; else answer_with_click "$id"; fi
  gone "$id" 5 || fail "the box could not be answered"
  finish
  traced "Falscher PIC-Typ ausgewählt\rim Sockel: 16F628"
  ;;
key-to-box)
  # A key sent to the box's own window: xdotool presses Return, the box closes at the press,
  # and the release then fails (BadWindow), so X holds Return down and repeats it. The next
  # box must still be shown and wait: neither the held key nor its repeats answer it, only
  # input given to it while it is shown.
  start --sim-chip=16F628 /p16f84 "/f$examples/blink16f84a.hex"
  click_control ProgBTN
  id=$(box) && [ -n "$id" ] || fail "no box for the wrong type"
  xdotool key --window "$id" Return 2>/dev/null
  gone "$id" 5 || fail "the box could not be answered by a key sent to it"
  click_control ProgBTN
  id=$(box) && [ -n "$id" ] || fail "the second box was not shown"
  sleep 1.5
  [ "$(grep -c '^M Falscher PIC-Typ' "$work/trace.txt")" -eq 2 ] || fail "not one box for each click"
  still_shown "$id" || fail "the held Return answered the second box"
  xdotool keyup Return
  sleep 0.3
  still_shown "$id" || fail "the release of the held Return answered the second box"
  answer_with_return "$id"
  gone "$id" 5 || fail "a Return given to the shown box did not answer it"
  click_control ProgBTN
  id=$(box) && [ -n "$id" ] || fail "the third box was not shown"
  answer_with_click "$id"
  gone "$id" 5 || fail "the third box could not be answered"
  finish
  ;;
signal-hand-switch)
  # SIGTERM while +12 V is switched on by hand: the box that asks to switch it off is closed
  # without a person, so stderr must say it.
  "$cli" --port=sim --settings="$settings" setup --schalter=hand >/dev/null || fail "setup"
  long_16f84a_hex >"$work/long.hex"
  start --sim-chip=16F84A --sim-clock=real --sim-state="$state" /p16f84 "/f$work/long.hex"
  click_control ProgBTN
  until=$((SECONDS + 60))
  while [ "$(grep -c '^S 20$' "$work/trace.txt")" -lt 5 ]; do  # words burnt at +12 V
    [ $SECONDS -lt "$until" ] || fail "the burn did not start"
    id=$(box 0)
    [ -n "$id" ] && answer_with_return "$id" && gone "$id" 5
    sleep 0.1
  done
  kill -TERM "$app"
  wait_exit 30
  [ "$rc" -eq 143 ] || fail "exit code $rc after SIGTERM"
  grep -qF "+12V jetzt ausschalten" "$work/stderr" || fail "stderr does not say to switch the 12 V off"
  ;;
hand-switch)
  "$cli" --port=sim --settings="$settings" setup --schalter=hand >/dev/null || fail "setup"
  start --sim-chip=16F628 --sim-state="$state" /p16f628 "/f$examples/blink16f628.hex"
  click_control ProgBTN
  answer_until_stored 60
  finish
  traced "+12V jetzt einschalten"
  traced "+12V jetzt ausschalten"
  [ "$(grep -c 'M +12V jetzt einschalten' "$work/trace.txt")" -ge 2 ] || fail "fewer than two +12V prompts"
  # The earlier build writes neither IDs nor, unticked, the EEPROM; the newer one all of it.
  [ "$program" = kolbrix ] && verify_chip 16F628 "$examples/blink16f628.hex"
  ;;
eeprom-failure)
  # A chip whose data EEPROM is protected would take no byte: both builds read the
  # protection at the type check and burn the chip as after "CP entfernen", every byte taken.
  { record 0x400E 0xFF 0x3E; echo ':00000001FF'; } >"$state"
  start --sim-chip=16F628 --sim-state="$state" /p16f628 "/f$examples/blink16f628.hex"
  [ "$program" = kolbrix18 ] && click_control DATACheckBox  # a load leaves it unticked there
  state_before=$(cksum <"$state")
  click_control ProgBTN
  answer_until_stored 60 "$state_before"
  finish
  traced 'PIC codeprotected: gelöscht wie mit "CP entfernen"'
  grep -q '^M EEPROM-Brennen' "$work/trace.txt" && fail "the EEPROM failed on a chip whose protection was lifted"
  "$cli" --port=sim --sim-chip=16F628 --sim-state="$state" --type=16f628 read "$work/back.hex" >"$work/read" 2>&1 ||
    fail "read: $(cat "$work/read")"
  expect_word "$work/back.hex" 0x2100 0002
  expect_word "$work/back.hex" 0x2105 0014
  ;;
close-during-burn)
  long_16f84a_hex >"$work/long.hex"
  # The same burn once to its end, for the port's state a finished run leaves.
  start --sim-chip=16F84A --sim-state="$state" /p16f84 "/f$work/long.hex"
  click_control ProgBTN
  wait_for_file "$state" 30
  finish
  finished=$(last_write "$work/trace.txt")
  rm -f "$state" "$work/trace.txt"
  start --sim-chip=16F84A --sim-clock=real --sim-state="$state" /p16f84 "/f$work/long.hex"
  click_control ProgBTN
  sleep 2
  [ -s "$state" ] && fail "the burn ended before the close request"
  "$build/tests/display/x11-close" "$main"
  wait_exit 30
  [ "$(last_write "$work/trace.txt")" = "$finished" ] ||
    fail "last port write $(last_write "$work/trace.txt"), a finished run's: $finished"
  ;;
viewer-during-burn)
  long_16f84a_hex >"$work/long.hex"
  start --sim-chip=16F84A --sim-clock=real --sim-state="$state" /p16f84 "/f$work/long.hex"
  click_control ToolButton8
  viewer=$(xdotool search --sync --onlyvisible --name 'Speicher-Belegung' | head -n 1)
  [ -n "$viewer" ] || fail "the memory map did not open"
  click_control ProgBTN
  sleep 1
  [ -s "$state" ] && fail "the burn ended before the viewer was activated"
  read -r vx vy vw vh < <(geometry "$viewer")
  xdotool windowraise "$viewer"
  xdotool mousemove --sync $((vx + vw / 2)) $((vy + vh / 2)) click 1
  sleep 0.5
  kill -0 "$app" 2>/dev/null || fail "the program died while the viewer was activated"
  wait_for_file "$state" 120
  finish
  verify_chip 16F84A "$work/long.hex"
  ;;
setup-closed-during-burn)
  # The setup dialog (and the ID editor) closed by the window manager in the middle of a
  # burn: they wait for its end, and the port sees what it sees when they are closed after it.
  for ((a = 0; a < 320; a += 16)); do record $a 1 0 2 0 3 0 4 0 5 0 6 0 7 0 8 0; done >"$work/long.hex"
  echo ':00000001FF' >>"$work/long.hex"
  editors=(ToolButton6)
  [ "$program" = kolbrix ] && editors+=(ToolButton12)
  # A fixed speed: the dialog would measure one on opening, by the real clock while the
  # screen is busy, and the burn would crawl.
  "$cli" --port=sim --settings="$settings" setup --speed 0 >/dev/null || fail "setup"
  cp "$settings" "$work/fixed-speed.ini"
  start --sim-chip=16F84A --sim-state="$state" /p16f84 "/f$work/long.hex"
  click_control ProgBTN
  wait_for_file "$state" 60
  click_control ToolButton6
  setup=$(xdotool search --sync --onlyvisible --name '^Setup$' | head -n 1)
  [ -n "$setup" ] || fail "the setup dialog did not open"
  "$build/tests/display/x11-close" "$setup"
  sleep 0.5
  finish
  grep '^[WR] ' "$work/trace.txt" >"$work/undisturbed"
  rm -f "$state" "$work/trace.txt"
  cp "$work/fixed-speed.ini" "$settings"
  start --sim-chip=16F84A --sim-clock=real --sim-state="$state" /p16f84 "/f$work/long.hex"
  windows=()
  for button in "${editors[@]}"; do
    click_control "$button"
    case $button in ToolButton6) title='^Setup$' ;; *) title='^ID Location Editor$' ;; esac
    id=$(xdotool search --sync --onlyvisible --name "$title" | head -n 1)
    [ -n "$id" ] || fail "$button opened no window"
    windows+=("$id")
  done
  click_control ProgBTN
  sleep 2
  [ -s "$state" ] && fail "the burn ended before the close requests"
  for id in "${windows[@]}"; do "$build/tests/display/x11-close" "$id"; done
  for _ in "${windows[@]}"; do  # each says that its change waits; the boxes are answerable
    id=$(box) && [ -n "$id" ] || fail "no notice that the change waits for the burn"
    answer_with_return "$id"
    gone "$id" 5 || fail "the notice could not be answered"
  done
  wait_for_file "$state" 120
  finish
  burn_went_through
  grep '^[WR] ' "$work/trace.txt" >"$work/disturbed"
  cmp -s "$work/undisturbed" "$work/disturbed" ||
    fail "the port saw another sequence: $(diff "$work/undisturbed" "$work/disturbed" | head -n 6 | tr '\n' ' ')"
  verify_chip 16F84A "$work/long.hex"
  ;;
program-info)
  start --sim-chip=16F628
  click_control ToolButton7
  if [ "$program" = kolbrix18 ]; then
    id=$(box) && [ -n "$id" ] || fail "no program info box"
    answer_with_return "$id"
    gone "$id" 5 || fail "the program info box could not be answered"
  else
    info=$(xdotool search --sync --onlyvisible --name 'Info' | head -n 1)
    [ -n "$info" ] || fail "no info window"
  fi
  finish
  ;;
successor-burn)
  # A 16F877A and a 16F628A in the socket, the list at the parent's entry: "Autodetect" must
  # move it to the part's own, or "Brennen" stops at the wrong-type box; then the chip holds
  # the file.
  for chip in 16F877A 16F628A; do
    hex=$examples/blink${chip,,}.hex
    rm -f "$state" "$work/trace.txt"
    start --sim-chip="$chip" --sim-state="$state" "/p${chip%A}" "/f$hex"
    read -r _ x y w h < <(grep '^TypComboBox ' "$work/layout")
    read -r wx wy _ _ < <(geometry "$main")
    entry() { import -window root -crop "${w}x${h}+$((wx + x))+$((wy + y))" +repage "$1"; }
    entry "$work/listed.png"
    click_control DetectBTN
    sleep 1
    entry "$work/detected.png"
    [ "$(compare -metric AE "$work/listed.png" "$work/detected.png" null: 2>&1)" != 0 ] ||
      fail "$chip: Autodetect left the list at the parent's entry"
    click_control ProgBTN
    answer_until_stored 120
    finish
    grep -q '^M Falscher PIC-Typ' "$work/trace.txt" && fail "$chip: Autodetect chose another entry"
    grep -q '^M .*abgebrochen' "$work/trace.txt" && fail "$chip: the burn failed: $(grep '^M ' "$work/trace.txt")"
    verify_chip "$chip" "$hex"
  done
  ;;
config2-burn)
  # The 16F87/88 picked from the list, both configuration words set by clicks on their
  # controls, the file burnt; "Lesen" saves what the chip holds, both words included.
  { record 0 0x05 0x28 0x83 0x16; echo ':00000001FF'; } >"$work/p88.hex"  # no configuration
  start --sim-chip=16F88 --sim-state="$state" /p16f628 "/f$work/p88.hex"
  "$build/tests/app/kolbrix-grab" --layout main /p16f88 >"$work/layout88" || fail "no layout of the 16F87/88"
  choose() {  # choose CONTROL KEYS [LAYOUT]: a click opens the drop-down, the keys find the entry
    click_control "$1" "$main" "$work/${3:-layout88}"
    sleep 0.5
    xdotool type --delay 50 "$2"
    xdotool key Return
    sleep 0.5
  }
  choose TypComboBox "16F87/" layout
  choose OscComboBox "INTRC-C"
  choose WRTComboBox "Write Protect 000-7"
  # A box takes a click on its square or caption only: the middle of a wide box is neither.
  for control in CCPMXCheckBox RA5CheckBox WDTECheckBox DEBUGCheckBox IESOCheckBox; do
    read -r _ x y _ h < <(grep "^$control " "$work/layout88") || fail "no control $control in the layout"
    read -r wx wy _ _ < <(geometry "$main")
    pointer_click $((wx + x + 8)) $((wy + y + h / 2))
  done
  sleep 0.3
  shot "$main" "$build/display-$program-$case-panel.png"
  click_control ProgBTN
  answer_until_stored 60
  burn_went_through
  read_into "$work/read.hex"
  finish
  # CP off, CCP1 on RB3, DEBUG on, WRT 01, CPD off, MCLRE, WDTE, INTRC-CLKOUT; IESO alone.
  expect_word "$work/read.hex" 0 2805
  expect_word "$work/read.hex" 0x2007 2335
  expect_word "$work/read.hex" 0x2008 3FFE
  ;;
type-change-config)
  # A 12F675 file (0x3FC4: INTOSC I/O, watchdog off) loaded with the list on 16F84/84A,
  # then Autodetect: the panel reads the file's word in the 12F675's layout. "Configuration"
  # cleared and CP ticked by clicks, the chip gets the file's bits with CP.
  boxes='^(Kolbrix|Hinweis)$'
  { record 0 5 0x28 0 0 0 0 0 0 0 0 0x83 0x16; record 0x400E 0xC4 0x3F; echo ':00000001FF'; } >"$work/ls.hex"
  start --sim-chip=12F675 --sim-state="$state" /p16f84 "/f$work/ls.hex"
  "$build/tests/app/kolbrix-grab" --layout main /p12f675 >"$work/layout675" || fail "no layout of the 12F629/675"
  click_control DetectBTN
  answer_board_notice
  sleep 0.5
  shot "$main" "$build/display-$program-$case-detected.png"
  tick_boxes "$work/layout675" ConfigCheckBox CP1CheckBox
  click_control ProgBTN
  answer_until_stored 60
  burn_went_through
  finish
  "$cli" --port=sim --sim-chip=12F675 --sim-state="$state" --type=12f675 read "$work/read.hex" >"$work/read" 2>&1 ||
    fail "read: $(cat "$work/read")"
  # The file's bits 8:0 with CP (bit 7) clear, the factory's band-gap bits 2, 11:9 read 0.
  expect_word "$work/read.hex" 0x2007 2144
  ;;
later-panel)
  # A later type's panel shows no box for a bit the part lacks and closes up over it: on the
  # 16F628A "LV-Programming enable" stands where "ProgMem Write Enable" stood and "Data-EEPROM"
  # where "unterer Bereich" stood. Picked from the list, clicks at those places set those bits.
  start --sim-chip=16F628A --sim-state="$state" /p16f628 "/f$examples/blink16f628a.hex"
  "$build/tests/app/kolbrix-grab" --layout main /p16f628a >"$work/layout628a" || fail "no layout of the 16F628A"
  panel_shows "$work/layout628a" "16F628A" "" "CP0CheckBox WRTCheckBox DEBUGCheckBox"
  place() { grep "^$1 " "$work/$2" | cut -d' ' -f3; }
  [ "$(place LVPCheckBox layout628a)" = "$(place WRTCheckBox layout)" ] || fail "LV-Programming enable left a gap"
  [ "$(place CPDCheckBox layout628a)" = "$(place CP0CheckBox layout)" ] || fail "Data-EEPROM left a gap"
  read -r _ x y w h < <(grep '^TypComboBox ' "$work/layout")
  read -r wx wy _ _ < <(geometry "$main")
  pointer_click $((wx + x + w / 2)) $((wy + y + h / 2))
  sleep 0.5
  xdotool type --delay 50 "16F628A"
  xdotool key Return
  sleep 0.5
  tick_boxes "$work/layout628a" ConfigCheckBox LVPCheckBox CPDCheckBox
  shot "$main" "$build/display-$program-$case.png"
  click_control ProgBTN
  answer_until_stored 60
  burn_went_through
  finish
  "$cli" --port=sim --sim-chip=16F628A --sim-state="$state" --type=16f628a read "$work/read.hex" >"$work/read" 2>&1 ||
    fail "read: $(cat "$work/read")"
  # The file's 0x3F70 with LVP set and the EEPROM protected.
  expect_word "$work/read.hex" 0x2007 3EF0
  ;;
user-parts)
  # A broken parts file is told in a box before the window, answered with Return; the window
  # comes with the built-in list. With a good file Autodetect finds the user's part on its
  # simulated chip and Brennen burns it.
  printf '[part.16F614Z]\nparent = "16F628A"\ndevce_id = 1\n' >"$work/bad.toml"
  "$binary" --port=sim --settings="$settings" --parts="$work/bad.toml" >"$work/stdout" 2>"$work/stderr" &
  app=$!
  pids+=($app)
  id=$(box 20) && [ -n "$id" ] || fail "no box for the broken parts file"
  answer_with_return "$id"
  gone "$id" 5 || fail "the box could not be answered"
  until=$((SECONDS + 20))
  main=""
  while [ -z "$main" ] && [ $SECONDS -lt $until ]; do
    main=$(window_named 'simuliert' 0)
    id=$(box 0)
    [ -n "$id" ] && [ -z "$main" ] && answer_with_return "$id"
  done
  [ -n "$main" ] || fail "the main window did not appear after the box"
  sleep 1.5
  grep -q 'Teiledatei nicht geladen: .*bad.toml, Zeile 3: \[part.16F614Z\]: unbekanntes Feld' "$work/stderr" ||
    fail "stderr does not name the fault: $(cat "$work/stderr")"
  finish
  printf '[part.16F614Z]\nparent = "16F628A"\nprogram_words = 1024\neeprom_bytes = 64\ndevice_id = 0x11E0\n' \
    >"$work/mine.toml"
  hex=$examples/blink16f628a.hex
  rm -f "$state" "$work/trace.txt"
  start --parts="$work/mine.toml" --sim-chip=16F614Z --sim-state="$state" "/f$hex"
  click_control DetectBTN
  sleep 1
  shot "$main" "$build/display-$program-$case.png"
  click_control ProgBTN
  answer_until_stored 120
  finish
  grep -q '^M Falscher PIC-Typ' "$work/trace.txt" && fail "Autodetect did not choose the user's part"
  burn_went_through
  "$cli" --parts="$work/mine.toml" --port=sim --sim-chip=16F614Z --sim-state="$state" --type=16f614z verify "$hex" \
    >"$work/verify" 2>&1 || fail "the chip does not hold the file: $(cat "$work/verify")"
  ;;
checksum)
  # The status bar's checksum after a load and after "Lesen" by real clicks: its panel on the
  # screen held against the window drawn with a file of that checksum. The blank check on the
  # toolbar finds the chip blank; "Lesen" then shows a blank chip's checksum, and saves the
  # file "Brennen" takes next: its IDs (a read keeps their low nibbles) are what the blank
  # check names afterwards.
  echo ':00000001FF' >"$work/blank.hex"
  for file in "$examples/blink16f628.hex" "$work/blank.hex"; do
    "$build/tests/app/kolbrix-grab" "$work/drawn.png" main /p16f628 "/f$file" 2>/dev/null || fail "no picture of $file"
    panel_of ChecksumPanel "$work/drawn.png" "$work/drawn-$(basename "$file" .hex).png"
  done
  same_picture "$work/drawn-blink16f628.png" "$work/drawn-blank.png" && fail "two checksums draw alike"
  start --sim-chip=16F628 --sim-state="$state" /p16f628 "/f$examples/blink16f628.hex"
  shot "$main" "$work/screen.png"
  panel_of ChecksumPanel "$work/screen.png" "$work/loaded.png"
  same_picture "$work/loaded.png" "$work/drawn-blink16f628.png" ||
    fail "after the load the status bar does not show the file's checksum ($("$cli" --type=16f628 checksum "$examples/blink16f628.hex"))"
  click_control ToolButton14
  sleep 1
  traced "PIC leer"
  read_into "$work/read.hex"
  sleep 0.5
  shot "$main" "$work/screen.png"
  panel_of ChecksumPanel "$work/screen.png" "$work/read.png"
  same_picture "$work/read.png" "$work/drawn-blank.png" || fail "after Lesen the status bar does not show the blank chip's checksum"
  [ "$("$cli" --type=16f628 checksum "$work/read.hex")" = "Prüfsumme 0x35FF" ] || fail "the chip read is not blank"
  before=$([ -f "$state" ] && cksum <"$state")
  click_control ProgBTN
  answer_until_stored 60 "$before"
  click_control ToolButton14
  id=$(box) && [ -n "$id" ] || fail "no box for a chip that is not blank"
  answer_with_return "$id"
  gone "$id" 5 || fail "the box could not be answered"
  traced "PIC nicht leer: ID-Location 0x2000 ist 0x"
  shot "$main" "$build/display-$program-$case.png"
  finish
  ;;
disassembler-again)
  # Scrolled down, activated again, closed and opened again, the listing shows as it did
  # the first time.
  start --sim-chip=16F84A /p16f84 "/f$examples/blink16f84a.hex" /reass
  reopen_disassembler
  finish
  ;;
line-switch)
  # The tester on the 7407/pnp board: data line on, the feedback follows; 5 V on; "Ende"
  # switches everything off again.
  start
  click_control DCheckBox
  click_control VddCheckBox
  sleep 0.5
  finish
  grep -q '^M OK: Progler gefunden' "$work/trace.txt" || fail "the search did not find the board"
  writes=$(grep '^W 0378 ' "$work/trace.txt")
  echo "$writes" | grep -q ' [0-9A-F][13579BDF]$' || fail "no write set the data line"
  # After the data line's wait the status is read at once: the feedback is high.
  grep -A2 '^W 0378 [0-9A-F][13579BDF]$' "$work/trace.txt" | grep -q '^R 0379 40' || fail "no feedback after the data line"
  echo "$writes" | grep -q ' 0[0-38-9AB]$' || fail "no write switched 5 V on (pnp: bit 2 cleared)"
  last=$(last_write "$work/trace.txt")
  [ "$last" = "W 0378 0C" ] || fail "the last write $last leaves a line on"
  ;;
calibration-burn)
  # A 12F675 file burnt by clicks and read back by "Lesen" into a file: the chip holds the
  # file and its factory OSCCAL word.
  boxes='^(Kolbrix|Hinweis)$'
  p675_hex >"$work/p675.hex"
  start --sim-chip=12F675 --sim-state="$state" /p12f675 "/f$work/p675.hex"
  answer_board_notice
  click_control ProgBTN
  answer_until_stored 60
  traced "Kalibrierwert vor dem Löschen: OSCCAL 0x3480, Bandgap 2"
  shot "$main" "$build/display-$program-calibration-burn.png"
  read_into "$work/read.hex"
  [ -n "$(window_named '^Hinweis$' 1)" ] && fail "the board notice came again"
  finish
  expect_word "$work/read.hex" 0 2805
  expect_word "$work/read.hex" 5 1683
  expect_word "$work/read.hex" 0x3FF 3480
  expect_word "$work/read.hex" 0x2007 21B4
  verify_chip 12F675 "$work/p675.hex"
  ;;
calibration-burn-english)
  # The same burn in English: the board notice answered, and the calibration read before the
  # erase in English in the trace and in the window's status line.
  main_title=simulated
  boxes='^(Kolbrix|Notice)$'
  p675_hex >"$work/p675.hex"
  start --sim-chip=12F675 --sim-state="$state" /p12f675 "/f$work/p675.hex"
  notice=$(window_named '^Notice$' 10)
  [ -n "$notice" ] || fail "no board notice \"Notice\" for the 12F675"
  answer_with_return "$notice"
  gone "$notice" 5 || fail "the board notice could not be answered"
  click_control ProgBTN
  answer_until_stored 60
  traced "Calibration before the erase: OSCCAL 0x3480, band gap 2"
  shot "$main" "$build/display-$program-calibration-burn-english.png"
  finish
  verify_chip 12F675 "$work/p675.hex"
  ;;
family683-burn)
  # A 12F683 and a 16F690 in the socket, the list at the 16F628: "Autodetect" moves it to the
  # part's entry (whose first choice brings the board notice), the panel shows the part's
  # fields and no box for a bit it lacks, and "Brennen" by click leaves the file on the chip
  # with its calibration word kept. Then a 12F683 whose word reads erased is asked for it in
  # the Kalibrierwert form, and the burn writes the value given to 0x2008.
  boxes='^(Kolbrix|Hinweis)$'
  for chip in 12F683 16F690; do
    hex=$examples/blink${chip,,}.hex
    rm -f "$state" "$work/trace.txt"
    "$build/tests/app/kolbrix-grab" --layout main "/p${chip,,}" >"$work/layout-$chip" || fail "no layout of the $chip"
    panel_shows "$work/layout-$chip" "$chip" \
      "OscComboBox BORComboBox FCMENCheckBox IESOCheckBox CPDCheckBox PWRTECheckBox WDTECheckBox RA5CheckBox" \
      "LVPCheckBox DEBUGCheckBox WRTComboBox CP0CheckBox BOR4VCheckBox"
    start --sim-chip="$chip" --sim-state="$state" /p16f628 "/f$hex"
    click_control DetectBTN
    answer_board_notice
    sleep 1
    shot "$main" "$build/display-$program-$case-${chip,,}.png"
    click_control ProgBTN
    answer_until_stored 120
    finish
    grep -q '^M Falscher PIC-Typ' "$work/trace.txt" && fail "$chip: Autodetect chose another entry"
    grep -q '^M .*abgebrochen' "$work/trace.txt" && fail "$chip: the burn failed: $(grep '^M ' "$work/trace.txt")"
    traced "Kalibrierwert vor dem Löschen: Kalibrierwort 0x1F5C"
    verify_chip "$chip" "$hex"
    expect_word "$state" 0x2008 1F5C
  done
  # The word at 0x2008 (byte address 0x4010) erased.
  { record 0x4010 0xFF 0x3F; echo ':00000001FF'; } >"$state"
  hex=$examples/blink12f683.hex
  start --sim-chip=12F683 --sim-state="$state" /p12f683 "/f$hex"
  answer_board_notice
  state_before=$(cksum <"$state")
  click_control ProgBTN
  form=$(window_named '^Kalibrierwert$' 30)
  [ -n "$form" ] || fail "no Kalibrierwert form for the lost calibration word"
  xdotool windowfocus --sync "$form" 2>/dev/null || true
  sleep 0.5
  xdotool type --delay 50 "1F5C"
  sleep 0.3
  shot "$form" "$build/display-$program-$case-form.png"
  xdotool key Return
  form_closes "the form did not take 0x1F5C"
  answer_until_stored 60 "$state_before"
  finish
  traced "Kalibrierwert 0x3FFF auf dem Chip ungültig, es gilt der eingegebene Wert 0x1F5C"
  expect_word "$state" 0x2008 1F5C
  verify_chip 12F683 "$hex"
  ;;
family716-burn)
  # A 16F716 in the socket, the list at the 16F628: "Autodetect" moves it to the 16F716, the
  # panel shows its four oscillator modes, BOR 4,0 V and one CP bit and no box for a bit it
  # lacks, and "Brennen" by click leaves the file, IDs and word on the chip.
  hex=$examples/blink16f716.hex
  rm -f "$state" "$work/trace.txt"
  "$build/tests/app/kolbrix-grab" --layout main /p16f716 >"$work/layout-716" || fail "no layout of the 16F716"
  panel_shows "$work/layout-716" "16F716" \
    "TaktRadioGroup BODENCheckBox BOR4VCheckBox PWRTECheckBox WDTECheckBox CP1CheckBox" \
    "OscComboBox LVPCheckBox DEBUGCheckBox WRTCheckBox CP0CheckBox CPDCheckBox DATACheckBox"
  start --sim-chip=16F716 --sim-state="$state" /p16f628 "/f$hex"
  click_control DetectBTN
  sleep 1
  shot "$main" "$build/display-$program-$case.png"
  click_control ProgBTN
  answer_until_stored 120
  finish
  grep -q '^M Falscher PIC-Typ' "$work/trace.txt" && fail "Autodetect chose another entry"
  burn_went_through
  verify_chip 16F716 "$hex"
  ;;
family7x7-panel)
  # The 16F737 picked from the list: the brown-out voltage and "BOR über SBOREN" stand below
  # "Brown out Reset enable" where the older types have "ProgMem Write Enable" and
  # "LV-Programming enable", apart from "CCP2 = RB3"; clicks at those places set those bits.
  { record 0 0x05 0x28 0x83 0x16; echo ':00000001FF'; } >"$work/p737.hex"  # no configuration
  start --sim-chip=16F737 --sim-state="$state" /p16f628 "/f$work/p737.hex"
  "$build/tests/app/kolbrix-grab" --layout main /p16f737 >"$work/layout737" || fail "no layout of the 16F737"
  middle() { grep "^$1 " "$work/$2" | awk '{ print $2, $3 + int($5 / 2) }'; }  # left edge, middle row
  [ "$(middle BORComboBox layout737)" = "$(middle WRTCheckBox layout)" ] || fail "the brown-out voltage is not where WRT stands"
  [ "$(middle BOR4VCheckBox layout737)" = "$(middle LVPCheckBox layout)" ] || fail "BORSEN is not where LVP stands"
  click_control TypComboBox
  sleep 0.5
  xdotool type --delay 50 "16F737"
  xdotool key Return
  sleep 0.5
  click_control BORComboBox "$main" "$work/layout737"
  sleep 0.5
  xdotool type --delay 50 "BOR 4,2"
  xdotool key Return
  sleep 0.5
  tick_boxes "$work/layout737" BODENCheckBox BOR4VCheckBox CCPMXCheckBox RA5CheckBox
  shot "$main" "$build/display-$program-$case.png"
  click_control ProgBTN
  answer_until_stored 60
  burn_went_through
  read_into "$work/read.hex"
  finish
  # CP off, CCP2 on RB3, DEBUG off, BORV 01 (4,2 V), BOREN, MCLRE, XT; BORSEN alone in CONFIG2.
  expect_word "$work/read.hex" 0x2007 2EE1
  expect_word "$work/read.hex" 0x2008 3FFC
  ;;
family616-burn)
  # A 16F616 in the socket, the list at the 16F628: "Autodetect" moves it to the 16F616, the
  # panel shows its eight oscillator modes, brown-out modes and one CP bit and no box for a
  # bit it lacks (no EEPROM), and "Brennen" by click leaves the file on the chip and its
  # calibration word at 0x2008.
  hex=$examples/blink16f616.hex
  rm -f "$state" "$work/trace.txt"
  "$build/tests/app/kolbrix-grab" --layout main /p16f616 >"$work/layout-616" || fail "no layout of the 16F616"
  panel_shows "$work/layout-616" "16F616" \
    "OscComboBox BORComboBox RA5CheckBox PWRTECheckBox WDTECheckBox CP1CheckBox" \
    "TaktRadioGroup LVPCheckBox DEBUGCheckBox WRTCheckBox CP0CheckBox CPDCheckBox DATACheckBox FCMENCheckBox IESOCheckBox BODENCheckBox"
  start --sim-chip=16F616 --sim-state="$state" /p16f628 "/f$hex"
  click_control DetectBTN
  sleep 1
  shot "$main" "$build/display-$program-$case.png"
  click_control ProgBTN
  answer_until_stored 120
  finish
  grep -q '^M Falscher PIC-Typ' "$work/trace.txt" && fail "Autodetect chose another entry"
  burn_went_through
  expect_word "$state" 0x2008 1F5C
  verify_chip 16F616 "$hex"
  ;;
family635-burn)
  # A 16F636 and a 12F635 in the socket, the list at the 16F628: "Autodetect" moves it to
  # "16F636/639" (the one entry of the two parts that share the device ID) or "12F635" past
  # the board notice; with "Configuration" unticked the panel stands for the file's word, a
  # click on WURE's square turns its box over, "Brennen" by click burns bit 12 as the box
  # then says, and both calibration words stay as they were.
  boxes='^(Kolbrix|Hinweis)$'
  for chip in 16F636 12F635; do
    if [ "$chip" = 16F636 ]; then wure=1 word=2FE4; else wure=0 word=3FE4; fi
    # A few words; INTOSC, PWRTE, MCLRE, BOR on, IESO, FCMEN; WURE as the box is to be turned
    # from: off (bit 12 set) where a tick turns it on, on where a click takes the tick away.
    { record 0 0x05 0x28 0x83 0x16; record 0x400E 0xE4 $((0x0F | wure << 4)); echo ':00000001FF'; } >"$work/p$chip.hex"
    # Calibration words of the chip's own, not the simulator's defaults.
    { record 0x4010 0x40 0x1E 0x55 0x2A; echo ':00000001FF'; } >"$state"
    rm -f "$work/trace.txt"
    "$build/tests/app/kolbrix-grab" --layout main "/p${chip,,}" >"$work/layout-$chip" || fail "no layout of the $chip"
    start --sim-chip="$chip" --sim-state="$state" /p16f628 "/f$work/p$chip.hex"
    click_control DetectBTN
    answer_board_notice
    sleep 1
    tick_boxes "$work/layout-$chip" ConfigCheckBox BOR4VCheckBox
    shot "$main" "$build/display-$program-$case-${chip,,}.png"
    state_before=$(cksum <"$state")
    click_control ProgBTN
    answer_until_stored 120 "$state_before"
    finish
    grep -q '^M Falscher PIC-Typ' "$work/trace.txt" && fail "$chip: Autodetect chose another entry"
    grep -q '^M .*abgebrochen' "$work/trace.txt" && fail "$chip: the burn failed: $(grep '^M ' "$work/trace.txt")"
    traced "Kalibrierwert vor dem Löschen: Kalibrierwörter 0x1E40, 0x2A55"
    expect_word "$state" 0x0000 2805
    expect_word "$state" 0x2007 "$word"
    expect_word "$state" 0x2008 1E40
    expect_word "$state" 0x2009 2A55
  done
  ;;
calibration-prompt)
  # The simulated chip lost its OSCCAL word and its band-gap bits: "Brennen" asks for each in
  # the Kalibrierwert form; a value of the wrong form or length is not taken (nor cut to one
  # that fits), the keys of a good one are, and the burn writes both back.
  boxes='^(Kolbrix|Hinweis)$'
  p675_hex >"$work/p675.hex"
  { record 0x07FE 0xFF 0x3F; record 0x400E 0xFF 0x31; echo ':00000001FF'; } >"$state"
  start --sim-chip=12F675 --sim-state="$state" /p12f675 "/f$work/p675.hex"
  answer_board_notice
  state_before=$(cksum <"$state")
  click_control ProgBTN
  form=$(window_named '^Kalibrierwert$' 30)
  [ -n "$form" ] || fail "no Kalibrierwert form for the lost OSCCAL word"
  xdotool windowfocus --sync "$form" 2>/dev/null || true
  sleep 0.5
  xdotool type --delay 50 "3570"
  xdotool key Return
  sleep 0.5
  [ -n "$(window_named '^Kalibrierwert$' 0)" ] || fail "Return took 0x3570, which is no RETLW"
  xdotool key BackSpace BackSpace BackSpace
  xdotool type --delay 50 "4701"
  xdotool key Return
  sleep 0.5
  [ -n "$(window_named '^Kalibrierwert$' 0)" ] || fail "Return took 34701, a fifth digit"
  shot "$form" "$build/display-$program-calibration-form-refused.png"
  xdotool key BackSpace
  sleep 0.3
  shot "$form" "$build/display-$program-calibration-form.png"
  xdotool key Return
  # The band-gap bits come next, in a form of their own.
  until=$((SECONDS + 10))
  while :; do
    next=$(window_named '^Kalibrierwert$' 0)
    [ -n "$next" ] && [ "$next" != "$form" ] && break
    [ $SECONDS -lt "$until" ] || fail "no form for the erased band-gap bits after 0x3470"
    sleep 0.2
  done
  xdotool windowfocus --sync "$next" 2>/dev/null || true
  sleep 0.5
  xdotool type --delay 50 "3"
  xdotool key Return
  sleep 0.5
  [ -n "$(window_named '^Kalibrierwert$' 0)" ] || fail "Return took band-gap bits 3, the erased value"
  xdotool key BackSpace
  xdotool type --delay 50 "2"
  sleep 0.3
  shot "$next" "$build/display-$program-calibration-bandgap.png"
  xdotool key Return
  form_closes "the form did not take band-gap bits 2"
  answer_until_stored 60 "$state_before"
  finish
  traced "Kalibrierwert 0x3FFF auf dem Chip ungültig, es gilt der eingegebene Wert 0x3470"
  traced "Bandgap-Bits 3 auf dem Chip ungültig, es gilt der eingegebene Wert 2"
  expect_word "$state" 0x3FF 3470
  expect_word "$state" 0 2805
  expect_word "$state" 0x2007 21B4
  verify_chip 12F675 "$work/p675.hex"
  ;;
calibration-stop)
  # "Ende", the close box and each signal while a 12F675 burn's erase has taken its calibration
  # and before it is back: the values that restore it go to stderr, and to a box that the
  # window waits for before it closes (a signal closes boxes without waiting for a person).
  boxes='^Kolbrix$'
  p675_hex >"$work/p675.hex"
  advice='Abbruch nach dem Löschen: Kalibrierwert womöglich verloren (OSCCAL 0x3480, Bandgap 2), beim nächsten Befehl im Fenster "Kalibrierwert" eingeben oder mit kolbrix-cli --osccal=0x3480 --bandgap=2 wiederherstellen'
  # One burn to its end, for the port's state a finished run leaves.
  start --sim-chip=12F675 --sim-state="$state" /p12f675 "/f$work/p675.hex"
  answer_board_notice
  click_control ProgBTN
  wait_for_file "$state" 30
  finish
  finished=$(last_write "$work/trace.txt")
  for how in Ende close TERM HUP INT; do
    rm -f "$state" "$work/trace.txt"
    start --sim-chip=12F675 --sim-clock=real --sim-state="$state" /p12f675 "/f$work/p675.hex"
    answer_board_notice
    click_control ProgBTN
    until=$((SECONDS + 30))
    until grep -q '^S 12$' "$work/trace.txt" 2>/dev/null; do  # the bulk erase's wait
      [ $SECONDS -lt $until ] || fail "$how: no erase on the wire"
      sleep 0.02
    done
    case $how in
      Ende) click_control ToolButton5 ;;
      close) "$build/tests/display/x11-close" "$main" ;;
      *) kill -"$how" "$app" ;;
    esac
    if [ "$how" = Ende ] || [ "$how" = close ]; then
      id=$(box 30)
      [ -n "$id" ] || fail "$how: no box with the values that restore the calibration"
      sleep 0.5
      still_shown "$id" || fail "$how: the box went without an answer"
      xdotool search --onlyvisible --name 'simuliert' 2>/dev/null | grep -qx "$main" ||
        fail "$how: the window closed before the box was answered"
      [ "$how" = Ende ] && shot "$id" "$build/display-$program-calibration-stop-box.png"
      answer_with_return "$id"
      gone "$id" 5 || fail "$how: the box could not be answered"
      wait_exit 30
      [ "$rc" -eq 0 ] || fail "$how: exit code $rc"
      [ "$(grep -cxF "M $advice" "$work/trace.txt")" -ge 2 ] || fail "$how: the box did not say \"$advice\""
    else
      wait_exit 30
      [ "$rc" -eq $((128 + $(kill -l "$how"))) ] || fail "$how: exit code $rc"
    fi
    grep -qF "kolbrix: $advice" "$work/stderr" || fail "$how: stderr does not say how to restore the calibration"
    [ "$(last_write "$work/trace.txt")" = "$finished" ] ||
      fail "$how: last port write $(last_write "$work/trace.txt"), a finished run's: $finished"
  done
  ;;
supply-order-question)
  # A board that keeps Vdd on and a part that wants Vpp first: the command asks Ja/Nein in
  # a box of the window. Return takes the default "Nein" and nothing is switched on; the
  # box's "J" key says "Ja" and the burn goes on.
  boxes='^Kolbrix$'
  "$cli" --port=sim --settings="$settings" setup --schalter=hand >/dev/null || fail "setup"
  start --sim-chip=16F628A --sim-state="$state" /p16f628a "/f$examples/blink16f628a.hex"
  click_control ProgBTN
  id=$(box) && [ -n "$id" ] || fail "no question about the supply order"
  answer_with_return "$id"
  gone "$id" 5 || fail "the question could not be answered with Return"
  sleep 0.5
  grep -q '^M .*Trotzdem weitermachen?' "$work/trace.txt" || fail "the trace has no supply-order question"
  grep -q '^M +12V jetzt einschalten' "$work/trace.txt" && fail "the board was switched on after Nein"
  traced "Befehl nicht ausgeführt (Vdd vor Vpp abgelehnt)"
  click_control ProgBTN
  id=$(box) && [ -n "$id" ] || fail "no question at the second Brennen"
  xdotool windowfocus --sync "$id" 2>/dev/null || true
  sleep 0.2
  xdotool key j
  gone "$id" 5 || fail "the question could not be answered with J"
  answer_until_stored 60
  finish
  [ "$(grep -c '^M .*Trotzdem weitermachen?' "$work/trace.txt")" -eq 2 ] || fail "not asked once for each Brennen"
  verify_chip 16F628A "$examples/blink16f628a.hex"
  ;;
eeprom-question)
  # "Löschen" without "incl. DataEEProm" on a 16F877A whose EEPROM is protected: the erase
  # would clear it, so a Ja/Nein box asks first. Return is "Nein" and the chip stays; "J"
  # erases it with the EEPROM.
  boxes='^Kolbrix$'
  { record 0 5 0x28; record 0x400E 0x72 0x1E; record 0x4200 0x11 0 0x22 0; echo ':00000001FF'; } >"$work/cpd.hex"
  "$cli" --port=sim --settings="$settings" --sim-chip=16F877A --sim-state="$state" --type=16f877a --eeprom \
    program "$work/cpd.hex" >"$work/burn" 2>&1 || fail "burn: $(cat "$work/burn")"
  before=$(cksum <"$state")
  start --sim-chip=16F877A --sim-state="$state" /p16f877a
  click_control EraseBTN
  id=$(box) && [ -n "$id" ] || fail "no question about the EEPROM"
  sleep 0.5
  shot "$id" "$build/display-$program-$case-box.png"
  answer_with_return "$id"
  gone "$id" 5 || fail "the question could not be answered with Return"
  sleep 1
  grep -q '^M .*CPD verbirgt seine Bytes.*Trotzdem löschen?' "$work/trace.txt" || fail "the trace has no EEPROM question"
  [ "$(cksum <"$state")" = "$before" ] || fail "the chip changed after Nein"
  click_control EraseBTN
  id=$(box) && [ -n "$id" ] || fail "no question at the second Löschen"
  xdotool windowfocus --sync "$id" 2>/dev/null || true
  sleep 0.2
  xdotool key j
  gone "$id" 5 || fail "the question could not be answered with J"
  answer_until_stored 60 "$before"
  finish
  "$cli" --port=sim --sim-chip=16F877A --sim-state="$state" --type=16f877a --eeprom blank >"$work/blank" 2>&1 ||
    fail "not blank after Ja: $(cat "$work/blank")"
  ;;
help|help-english)
  # The toolbar's Help opens the contents, a link followed with Tab and Return leads to its
  # page, Back and Close work by click, and F1 opens the window again: every page in the
  # program's language.
  if [ "$case" = help-english ]; then
    main_title='ParallelportProgler|simulated|simuliert' contents='Contents' page='The main window'
  else
    contents='Inhalt' page='Das Hauptfenster'
  fi
  "$build/tests/app/kolbrix-grab" --layout help >"$work/help-layout" || fail "no layout of the help window"
  start --sim-chip=16F628
  shown_help() {  # shown_help TITLE: the help window with the page of that title
    local until=$((SECONDS + 10)) id
    while [ $SECONDS -lt "$until" ]; do
      id=$(xdotool search --onlyvisible --name " - $1\$" 2>/dev/null | head -n 1)
      [ -n "$id" ] && { echo "$id"; return; }
      sleep 0.2
    done
  }
  click_control ToolButton13
  help=$(shown_help "$contents") && [ -n "$help" ] || fail "Help did not open the contents \"$contents\""
  sleep 0.5
  shot "$help" "$build/display-$program-$case.png"  # to look at
  # A click on the page's empty foot gives it the keys; Tab then picks its first link.
  read -r _ x y w h < <(grep '^HelpBrowser ' "$work/help-layout")
  read -r wx wy _ _ < <(geometry "$help")
  pointer_click $((wx + x + 20)) $((wy + y + h - 20))
  sleep 0.2
  xdotool key Tab Return
  [ -n "$(shown_help "$page")" ] || fail "the first link did not lead to \"$page\""
  click_control BackButton "$help" "$work/help-layout"
  [ -n "$(shown_help "$contents")" ] || fail "Back did not return to the contents"
  click_control CloseButton "$help" "$work/help-layout"
  sleep 1
  xdotool search --onlyvisible --name " - $contents\$" >/dev/null 2>&1 && fail "Close left the help window open"
  xdotool windowfocus --sync "$main" 2>/dev/null || true
  sleep 0.2
  xdotool key F1
  again=$(shown_help '.*') && [ -n "$again" ] || fail "F1 opened no help window"
  click_control CloseButton "$again" "$work/help-layout"
  finish
  ;;
burn-english)
  # The program in English, as a locale other than German asks: the start's box and a
  # wrong-type box answered with Return, Autodetect by click, a file loaded through the
  # English open dialog by keys, the captions on the screen the English ones drawn (not the
  # German), a burn by click, the blank check's word in the trace, and the setup dialog in
  # English opened and closed by click.
  main_title=simulated
  for language in de en; do
    [ $language = de ] && lang=C.UTF-8 || lang=en_US.UTF-8
    LANG=$lang "$build/tests/app/kolbrix-grab" "$work/drawn-$language.png" main /p16f628 "/f$examples/blink16f628.hex" \
      2>/dev/null || fail "no picture of the main window in $language"
    LANG=$lang "$build/tests/app/kolbrix-grab" "$work/setup-$language.png" setup 2>/dev/null ||
      fail "no picture of the setup dialog in $language"
  done
  "$build/tests/app/kolbrix-grab" --layout setup >"$work/setup-layout" || fail "no layout of the setup dialog"
  english_on_screen() {  # english_on_screen SCREEN_PNG DRAWN_PREFIX LAYOUT CONTROL...
    local screen=$1 drawn=$2 layout=$3 name x y w h
    shift 3
    for control in "$@"; do
      read -r name x y w h < <(grep "^$control " "$layout") || fail "no control $control in the layout"
      convert "$screen" -crop "${w}x${h}+${x}+${y}" +repage "$work/shown.png"
      convert "$drawn-en.png" -crop "${w}x${h}+${x}+${y}" +repage "$work/en.png"
      convert "$drawn-de.png" -crop "${w}x${h}+${x}+${y}" +repage "$work/de.png"
      same_picture "$work/en.png" "$work/de.png" && fail "$control reads alike in both languages"
      same_picture "$work/shown.png" "$work/en.png" || fail "$control does not show its English caption"
    done
  }
  start --sim-chip=16F628 --sim-state="$state" /p16f84
  xdotool getwindowname "$main" | grep -q 'simulated: no real programmer' ||
    fail "the title is not English: $(xdotool getwindowname "$main")"
  traced "OK: programmer found,"
  # The list at the 16F84: a wrong-type box, answered with Return; Autodetect by click moves
  # the list to the chip in the socket.
  click_control ProgBTN
  id=$(box) && [ -n "$id" ] || fail "no box for the wrong type"
  answer_with_return "$id"
  gone "$id" 5 || fail "the box could not be answered"
  traced "Wrong PIC type selected"
  click_control DetectBTN
  sleep 1
  click_control ToolButton1
  open=$(window_named '^Load HEX file$' 20)
  [ -n "$open" ] || fail "HEX-File laden opened no dialog \"Load HEX file\""
  xdotool windowfocus --sync "$open" 2>/dev/null || true
  sleep 0.5
  xdotool key ctrl+a
  xdotool type --delay 20 "$examples/blink16f628.hex"
  xdotool key Return
  gone "$open" 10 || sleep 1
  sleep 1
  shot "$main" "$work/screen.png"
  cp "$work/screen.png" "$build/display-$program-$case-main.png"  # to look at
  english_on_screen "$work/screen.png" "$work/drawn" "$work/layout" ProgBTN EraseBTN ReadBTN CompBTN AntiCpBTN GroupBox1
  click_control ToolButton14
  sleep 1
  traced "PIC blank"
  click_control ProgBTN
  answer_until_stored 60
  verify_chip 16F628 "$examples/blink16f628.hex"
  click_control ToolButton6
  setup=$(window_named '^Setup$' 10)
  [ -n "$setup" ] || fail "the setup dialog did not open"
  sleep 1
  shot "$setup" "$work/setup-screen.png"
  cp "$work/setup-screen.png" "$build/display-$program-$case-setup.png"
  english_on_screen "$work/setup-screen.png" "$work/setup" "$work/setup-layout" TreiberRadioGroup SchalterRadioGroup CheckBox1 FastCheckBox
  click_control Button1 "$setup" "$work/setup-layout"
  sleep 1
  xdotool search --onlyvisible --name '^Setup$' >/dev/null 2>&1 && fail "OK left the setup dialog open"
  finish
  ;;
*) echo "unknown case $case"; exit 2 ;;
esac
echo "ok: $program $case"
