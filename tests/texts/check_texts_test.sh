#!/usr/bin/env bash
# The text check on a small tree: the clean tree passes, and each fault put into a copy of it
# is reported, alone, at its file and line.
#   check_texts_test.sh CHECK FIXTURE
set -uo pipefail
check=$1
fixture=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

expect() {  # NAME STATUS OUTPUT: runs the check on $work/tree
  local out status
  out=$(LC_ALL=C perl "$check" "$work/tree" 2>&1)
  status=$?
  if [ "$status" != "$2" ] || [ "$out" != "$3" ]; then
    printf 'FAIL %s: exit %s, expected %s\n--- got:\n%s\n--- expected:\n%s\n' "$1" "$status" "$2" "$out" "$3"
    failures=$((failures + 1))
  fi
}

fresh() {
  rm -rf "$work/tree"
  cp -r "$fixture" "$work/tree"
  cd "$work/tree" || exit 1
}

fresh
expect clean 0 ""

# Each case: a name, a change made to a fresh copy, and the one line the check must print.
fault() {
  fresh
  eval "$2"
  expect "$1" 1 "$3"
}

fault "marked text without an entry" \
  'printf "void f() {\n    tx(\"Neuer \"\n       \"Text\");\n}\n" >> src/demo/demo.cpp' \
  'src/demo/demo.cpp:18: "Neuer Text" has no entry in po/en'
fault "noop text without an entry" \
  'printf "constexpr auto k = txNoop(\"Größe\\\\n\");\n" >> src/demo/demo.h' \
  'src/demo/demo.h:7: "Größe\n" has no entry in po/en'
fault "entry with an empty English" \
  'sed -i "s/^msgstr \"PIC erased\"/msgstr \"\"/" po/en/demo.po' \
  'po/en/demo.po:16: "PIC gelöscht" has no English'
fault "form text without an entry" \
  'sed -i "s|<string/>|<string>Neu im Formular</string>|" src/demo/demo.ui' \
  'src/demo/demo.ui:15: "Neu im Formular" has no entry in po/en'
fault "placeholders differ" \
  'sed -i "s/Error at address %2: %1/Error at address %2/" po/en/demo.po' \
  'po/en/demo.po:9: "Fehler an Adresse %1: %2" has the placeholders (%1 %2), its English (%2)'
fault "line breaks differ" \
  'sed -i "s/^msgstr \"Line one\\\\r\"/msgstr \"Line one \"/" po/en/demo.po' \
  'po/en/demo.po:12: "Zeile eins\rZeile \"zwei\"" has 1 \r, its English 0'
fault "German text with two entries" \
  'printf "msgid \"PIC gelöscht\"\nmsgstr \"PIC wiped\"\n" > po/en/more.po' \
  'po/en/more.po:1: "PIC gelöscht" has an entry already at po/en/demo.po:16'
fault "malformed entry" \
  'printf "\nmsgid \"kaputt\nmsgstr \"broken\"\n" >> po/en/demo.po' \
  'po/en/demo.po:43: malformed entry: not a quoted string with the escapes \n \r \t \" \\: "kaputt'
fault "two entries without a blank line" \
  'printf "msgid \"PIC gelöscht\"\nmsgstr \"PIC erased\"\n" >> po/en/demo.po' \
  $'po/en/demo.po:42: malformed entry: msgid and msgstr once each, in that order, with a blank line between entries\nresources/parts/demo.toml:8: "Schutz 000-0FF" has no entry in po/en'
fault "entry with a context" \
  'printf "\nmsgctxt \"Menü\"\nmsgid \"Datei\"\nmsgstr \"File\"\n" >> po/en/demo.po' \
  'po/en/demo.po:43: malformed entry: only msgid and msgstr are used'
fault "second header" \
  'printf "\nmsgid \"\"\nmsgstr \"Language: en\\\\n\"\n" >> po/en/demo.po' \
  'po/en/demo.po:43: the header comes first, once'
fault "fuzzy entry" \
  'sed -i "s/^msgid \"PIC gelöscht\"/#, fuzzy\n&/" po/en/demo.po' \
  'po/en/demo.po:16: "PIC gelöscht" is fuzzy: check its English and drop the flag'
fault "entry nothing uses" \
  'printf "\nmsgid \"Niemand braucht das\"\nmsgstr \"Nobody needs this\"\n" >> po/en/demo.po' \
  'po/en/demo.po:43: "Niemand braucht das" is used by no text any more'
fault "unmarked text in a converted file" \
  'printf "const char* hint = \"bitte warten\";\n" >> src/demo/demo.cpp' \
  'src/demo/demo.cpp:17: "bitte warten" reads as a text for a person: mark it with tx() or txNoop(), or list it in po/not-texts.txt'
fault "unmarked word with an umlaut" \
  'printf "auto title = QStringLiteral(\"Größe\");\n" >> src/demo/demo.cpp' \
  'src/demo/demo.cpp:17: "Größe" reads as a text for a person: mark it with tx() or txNoop(), or list it in po/not-texts.txt'
fault "unmarked caption of one word" \
  'printf "button->setText(\"Brennen\");\n" >> src/demo/demo.cpp' \
  'src/demo/demo.cpp:17: "Brennen" reads as a text for a person: mark it with tx() or txNoop(), or list it in po/not-texts.txt'
fault "a file taken off the pending list is judged" \
  'sed -i "/pending.cpp/d" po/pending-files.txt' \
  'src/demo/pending.cpp:1: "wartet noch auf den Katalog" reads as a text for a person: mark it with tx() or txNoop(), or list it in po/not-texts.txt'
fault "pending file that does not exist" \
  'echo src/demo/gone.cpp >> po/pending-files.txt' \
  'po/pending-files.txt:3: src/demo/gone.cpp does not exist'
fault "not-text literal nothing has any more" \
  'sed -i "s/\"Liberation Sans\"/\"DejaVu\"/" src/demo/demo.cpp' \
  'po/not-texts.txt:2: "Liberation Sans" is in no source file any more'
fault "parts file notice without an entry" \
  'sed -i "s/passt nicht in die Fassung/passt in keine Fassung/" resources/parts/demo.toml' \
  $'po/en/demo.po:25: "passt nicht in die Fassung" is used by no text any more\nresources/parts/demo.toml:2: "passt in keine Fassung" has no entry in po/en'
fault "parts file caption without an entry, in a list over two lines" \
  'sed -i "s/BOR im ..Sleep..\"]/BOR im Schlaf\"]/" resources/parts/demo.toml' \
  $'po/en/demo.po:34: "BOR im \\"Sleep\\"" is used by no text any more\nresources/parts/demo.toml:7: "BOR im Schlaf" has no entry in po/en'
fault "parts file caption without an entry, in an inline table" \
  'sed -i "s/Schutz aus/Schutz ab/" resources/parts/demo.toml' \
  $'po/en/demo.po:37: "Schutz aus" is used by no text any more\nresources/parts/demo.toml:8: "Schutz ab" has no entry in po/en'

[ "$failures" -eq 0 ] || exit 1
