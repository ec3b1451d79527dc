#!/usr/bin/env bash
# korvex installed as a user installs it: cmake --install into a temporary
# prefix (or DESTDIR), the Debian package unpacked, and what each gives run
# from elsewhere, with nothing of the build tree. Cases:
#   install     the installed files, and the installed korvex run: --version,
#               list and tags on the installed example drive, a session
#               whose system drive goes to the home
#   destdir     DESTDIR staging, and KVX.EXE and PB.EXE for DOS installed when they exist
#   manpages    every manual page rendered by man without a warning
#   options     every option each command's --help names is in its manual
#               page and its completion, and the completion offers no other;
#               every request korvex lsp --help names is in korvex-lsp(1)
#   completion  the bash completion, loaded as bash-completion loads it
#   package     the .deb: its fields, files, copyright, lintian, its korvex
# Usage: install_test.sh CASE BUILD_DIR SOURCE_DIR. Exits 0 when every check
# holds, 77 when what the case needs is missing.
set -uo pipefail
case_name=$1 build=$2 source=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
version=$(sed -n 's/^project(korvex VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
# KVX.EXE and PB.EXE, installed with the rest when the DOS build has made them.
dos_programs=(KVX.EXE PB.EXE)

fail() {
  echo "install_test: $case_name: $*" >&2
  failures=$((failures + 1))
}

# Every file and link below $1, relative to it, sorted.
tree() {
  (cd "$1" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
}

# The files an installation holds below its prefix, from the sources.
expected_tree() {
  {
    echo bin/korvex
    for page in korvex korvex-list korvex-tags korvex-lsp; do echo "share/man/man1/$page.1.gz"; done
    echo share/bash-completion/completions/korvex
    (cd "$source/editors" && find . -type f | sed 's|^\./|share/korvex/editors/|')
    echo share/doc/korvex/README.md
    echo share/doc/korvex/copyright
    echo share/doc/korvex/changelog.gz
    (cd "$source/docs" && ls ./*.md ./*.svg | sed 's|^\./|share/doc/korvex/docs/|')
    (cd "$source/examples" && find drive -type f | sed 's|^|share/doc/korvex/examples/|')
    for program in "${dos_programs[@]}"; do
      [ ! -f "$source/build/dos/$program" ] || echo "share/korvex/dos/$program"
    done
  } | LC_ALL=C sort
}

# Checks the installation below prefix $1 against the sources.
check_tree() {
  local prefix=$1
  diff <(expected_tree) <(tree "$prefix") >"$work/tree.diff" || fail "the files below $prefix differ: $(cat "$work/tree.diff")"
  diff -r "$source/editors" "$prefix/share/korvex/editors" >/dev/null || fail "the editor files are not the sources'"
  diff -r "$source/examples/drive" "$prefix/share/doc/korvex/examples/drive" >/dev/null || fail "the example drive is not the sources'"
}

# The installed korvex below prefix $1, run from a folder of its own with a
# home of its own.
check_runs() {
  local prefix=$1 korvex=$1/bin/korvex drive=$1/share/doc/korvex/examples/drive
  local elsewhere=$work/elsewhere home=$work/home
  mkdir -p "$elsewhere" "$home"
  [ "$(cd "$elsewhere" && "$korvex" --version)" = "korvex $version" ] || fail "korvex --version is not \"korvex $version\""

  (cd "$elsewhere" && "$korvex" list --includes --headers "$drive/MAIN.BAS") >"$work/list.out" 2>&1 ||
    fail "korvex list on the example drive: $(cat "$work/list.out")"
  (cd "$source/examples/drive" && "$build/korvex" list --includes --headers MAIN.BAS) >"$work/list.expected" 2>&1
  diff "$work/list.expected" "$work/list.out" >/dev/null || fail "korvex list installed lists otherwise than the build's"

  (cd "$elsewhere" && "$korvex" tags "$drive") 2>"$work/tags.err" || fail "korvex tags: $(cat "$work/tags.err")"
  grep -q "^MainMenu	.*/MAIN\.BAS	" "$elsewhere/tags" 2>/dev/null &&
    grep -q "^Restock	.*/STOCK\.INC	" "$elsewhere/tags" || fail "korvex tags wrote no tags of MAIN.BAS and STOCK.INC"

  printf '%s\n' 'type KVX' 'key Enter' 'screen' >"$work/session.kvs"
  (cd "$elsewhere" && env -u XDG_DATA_HOME HOME="$home" "$korvex" --headless --script "$work/session.kvs" \
    --drive "C=$drive") >"$work/session.out" 2>&1 || fail "the session: $(cat "$work/session.out")"
  grep -q "Hotkey   : ALT+F2" "$work/session.out" || fail "KVX does not start in the session: $(cat "$work/session.out")"
  for program in COMMAND.COM KVX.EXE PB.EXE; do
    [ -f "$home/.local/share/korvex/$program" ] || fail "the system drive in the home holds no $program"
  done
}

case_install() {
  cmake --install "$build" --prefix "$work/prefix" >/dev/null || fail "cmake --install failed"
  check_tree "$work/prefix"
  check_runs "$work/prefix"
}

case_destdir() {
  DESTDIR=$work/stage cmake --install "$build" --prefix /opt/korvex >/dev/null || fail "cmake --install with DESTDIR failed"
  check_tree "$work/stage/opt/korvex"
  [ -f "$source/build/dos/KVX.EXE" ] || [ -f "$source/build/dos/PB.EXE" ] ||
    [ ! -e "$work/stage/opt/korvex/share/korvex/dos" ] || fail "a folder for the DOS programs without one"

  local named=()
  for program in "${dos_programs[@]}"; do
    printf 'MZ%s' "$program" >"$work/$program"
    named+=("$work/$program")
  done
  DESTDIR=$work/dos cmake -DCMAKE_INSTALL_PREFIX=/usr -DKORVEX_DOS_PROGRAMS="$(IFS=';'; echo "${named[*]}")" \
    -P "$build/cmake_install.cmake" >/dev/null || fail "the installation with the DOS programs failed"
  for program in "${dos_programs[@]}"; do
    cmp -s "$work/$program" "$work/dos/usr/share/korvex/dos/$program" || fail "$program is not in share/korvex/dos"
  done
}

# The manual pages as man renders them, in ASCII and UTF-8: nothing on
# standard error, and a page for each name.
case_manpages() {
  cmake --install "$build" --prefix "$work/prefix" >/dev/null || fail "cmake --install failed"
  local page
  for page in "$work"/prefix/share/man/man1/*.1.gz; do
    for locale in C C.UTF-8; do
      LC_ALL=$locale MANWIDTH=80 man --warnings -l "$page" >"$work/page.txt" 2>"$work/page.err"
      [ -s "$work/page.err" ] && fail "$(basename "$page") in $locale: $(cat "$work/page.err")"
      grep -q '^NAME' "$work/page.txt" || fail "$(basename "$page") in $locale has no NAME"
    done
  done
  for name in korvex korvex-list korvex-tags korvex-lsp; do
    # grep reads all: with pipefail, a grep -q that stops early fails the writer with SIGPIPE.
    MANWIDTH=80 man -M "$work/prefix/share/man" "$name" 2>/dev/null | grep "^NAME" >/dev/null || fail "man $name finds no page"
  done
}

# Loads the completion as bash-completion does for a command it meets,
# from the prefix's share folder.
load_completion() {
  local bash_completion=/usr/share/bash-completion/bash_completion
  [ -f "$bash_completion" ] || exit 77
  # shellcheck source=/dev/null
  source "$bash_completion"
  XDG_DATA_DIRS=$work/prefix/share BASH_COMPLETION_USER_DIR=$work/none __load_completion korvex ||
    fail "bash-completion finds no completion for korvex"
  [ "$(complete -p korvex 2>/dev/null)" = "complete -F _korvex korvex" ] || fail "korvex completes by $(complete -p korvex)"
}

# The completions of a command line, which ends at the cursor, as bash asks
# for them, sorted and on one line.
completions() {
  local line=$1
  COMP_LINE=$line
  COMP_POINT=${#line}
  # bash's words: the blanks and each "=" part them, and the "=" is a word.
  read -ra COMP_WORDS <<<"${line//=/ = }"
  [[ $line == *[\ =] ]] && COMP_WORDS+=('')
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _korvex korvex "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd ' '
}

case_completion() {
  cmake --install "$build" --prefix "$work/prefix" >/dev/null || fail "cmake --install failed"
  load_completion
  local d=$work/src
  mkdir -p "$d/sub"
  touch "$d"/{MAIN.BAS,lower.bas,Mixed.Bi,part.inc,a.h,b.UH,notes.txt,prog.exe,BAS}
  local sources="$d/MAIN.BAS $d/Mixed.Bi $d/a.h $d/b.UH $d/lower.bas $d/part.inc $d/sub"
  local cases=(
    "korvex |list lsp tags"
    "korvex l|list lsp"
    "korvex --rows |25 28 43 50"
    "korvex --adapter |cga ega mda vga"
    "korvex --keyboard |de us"
    "korvex --ems |"
    "korvex tags --dialect |pb qb"
    "korvex lsp --dialect q|qb"
    "korvex --drive c|C="
    "korvex --drive C=$d/|$d/sub"
    "korvex list --drive D=$d/s|$d/sub"
    "korvex --home $d/|$d/sub"
    "korvex list $d/|$sources"
    "korvex list --json $d/|$sources"
    "korvex tags -R $d/|$sources"
    "korvex tags -o $d/|$d/BAS $sources $d/notes.txt $d/prog.exe"
    "korvex lsp --include-dir $d/|$d/sub"
    "korvex list --include-dir $d/|"
    "korvex lsp $d/|"
  )
  local entry line expected actual
  for entry in "${cases[@]}"; do
    line=${entry%%|*} expected=${entry#*|}
    expected=$(tr ' ' '\n' <<<"$expected" | LC_ALL=C sort | paste -sd ' ')
    actual=$(completions "$line")
    [ "$actual" = "$expected" ] || fail "\"$line\" completes to \"$actual\", not \"$expected\""
  done
  [ "$(completions "korvex --drive ")" = "$(printf '%s= ' {A..Y} | sed 's/ $//')" ] ||
    fail "--drive offers the letters A to Y: $(completions "korvex --drive ")"
}

# The options a command's --help names (the lines that begin with one).
help_options() {
  # shellcheck disable=SC2086 # no command word for the session
  "$build/korvex" $1 --help | grep -E '^ +-' | grep -oE '(^|[ ,])--?[A-Za-z][-A-Za-z]*' | tr -d ' ,' | LC_ALL=C sort -u
}

case_options() {
  cmake --install "$build" --prefix "$work/prefix" >/dev/null || fail "cmake --install failed"
  load_completion
  local command page option offered
  for command in '' list tags lsp; do
    page=korvex${command:+-$command}
    LC_ALL=C MANWIDTH=80 man -l "$work/prefix/share/man/man1/$page.1.gz" >"$work/$page.txt" 2>/dev/null
    help_options "$command" >"$work/help.txt"
    [ -s "$work/help.txt" ] || fail "korvex $command --help names no option"
    while read -r option; do
      grep -qE -- "(^|[^-A-Za-z])$option([^-A-Za-z]|\$)" "$work/$page.txt" || fail "$page(1) does not name $option"
    done <"$work/help.txt"
    offered=$(completions "korvex ${command:+$command }-" | tr ' ' '\n')
    diff <(cat "$work/help.txt") <(LC_ALL=C sort <<<"$offered") >"$work/options.diff" ||
      fail "the completion of korvex $command offers otherwise than --help names: $(cat "$work/options.diff")"
  done
  local request requests
  requests=$("$build/korvex" lsp --help | sed -n '/^The requests it answers:/,$p' | grep -oE '[A-Za-z]+/[A-Za-z]+')
  [ -n "$requests" ] || fail "korvex lsp --help names no request"
  for request in $requests; do
    grep -qF -- "$request" "$work/korvex-lsp.txt" || fail "korvex-lsp(1) does not name $request"
  done
}

case_package() {
  command -v dpkg-deb >/dev/null || exit 77
  cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 || fail "cpack: $(cat "$work/cpack.log")"
  local deb
  deb=$(ls "$work"/package/korvex_*_*.deb 2>/dev/null)
  [ -f "$deb" ] || { fail "no korvex_VERSION_ARCH.deb"; return; }
  [ "$(basename "$deb")" = "korvex_${version}_$(dpkg --print-architecture).deb" ] || fail "the package is named $(basename "$deb")"
  [ "$(dpkg-deb -f "$deb" Package Version)" = "Package: korvex
Version: $version" ] || fail "the package's name and version: $(dpkg-deb -f "$deb" Package Version)"
  [ -z "$(dpkg-deb -f "$deb" Depends)" ] || fail "the static korvex depends on $(dpkg-deb -f "$deb" Depends)"
  description=$(dpkg-deb -f "$deb" Description)
  [[ "$description" == *"korvex lsp is a language server"* ]] || fail "the description: $description"

  dpkg-deb -x "$deb" "$work/root" || fail "dpkg -x failed"
  diff <({
    expected_tree
    echo share/lintian/overrides/korvex
  } | LC_ALL=C sort) <(tree "$work/root/usr") >"$work/tree.diff" || fail "the package's files differ: $(cat "$work/tree.diff")"
  [ "$(tree "$work/root")" = "$(tree "$work/root/usr" | sed 's|^|usr/|')" ] || fail "the package has files outside /usr"
  grep -q "^Copyright (c) .* The Korvex developers$" "$source/LICENSE" &&
    grep -q "^Permission is hereby granted, free of charge" "$source/LICENSE" || fail "LICENSE is no MIT licence of the Korvex developers"
  [[ $(cat "$work/root/usr/share/doc/korvex/copyright") == *"$(cat "$source/LICENSE")"* ]] ||
    fail "the copyright file does not hold LICENSE"
  check_runs "$work/root/usr"

  if command -v lintian >/dev/null; then
    lintian "$deb" >"$work/lintian.txt" 2>/dev/null
    grep -E '^[EW]: ' "$work/lintian.txt" && fail "lintian: $(grep -E '^[EW]: ' "$work/lintian.txt")"
  fi
}

"case_$case_name"
[ "$failures" -eq 0 ]
