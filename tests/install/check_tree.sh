#!/usr/bin/env bash
# Checks an installed velkoran: exactly the files it should have below ROOT,
# and the installed program, run on a copy of the installed example data,
# must give every byte the example case expects.
#
#   check_tree.sh ROOT SOURCE_DIR MAN_PAGE BINDIR MANDIR DOCDIR DATADIR
#
# MAN_PAGE is the man page configured in the build folder; BINDIR, MANDIR,
# DOCDIR and DATADIR (the shared data) are the install folders, relative to
# ROOT.
set -u
root=$1 source_dir=$2 man_page=$3 bindir=$4 mandir=$5 docdir=$6 datadir=$7

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A file left out shows as missing, and a stray one (a test program, a
# library) shows too.
{
  echo "$bindir/velkoran"
  echo "$mandir/man1/velkoran.1.gz"
  echo "$docdir/README.md"
  echo "$docdir/copyright"
  echo "$docdir/changelog.gz"
  echo "$datadir/lintian/overrides/velkoran"
  (cd "$source_dir/examples" && find . -type f) | sed "s|^\.|$docdir/examples|"
} | sort >"$work/expected_files"
(cd "$root" && find . -type f) | sed 's|^\./||' | sort >"$work/installed_files"
diff "$work/expected_files" "$work/installed_files" ||
  fail "the installed files differ from the expected ones (<: expected, >: installed)"

[[ -x $root/$bindir/velkoran ]] || fail "$bindir/velkoran is not executable"
cmp -s "$source_dir/README.md" "$root/$docdir/README.md" || fail "the installed README.md differs"
diff -r "$source_dir/examples" "$root/$docdir/examples" || fail "the installed example data differ"

# The man page and the changelog as Debian wants them: compressed at the
# highest level, with no name or time stamp inside, so byte for byte what
# gzip -9n makes of them.
cmp -s <(gzip -9n --stdout "$man_page") "$root/$mandir/man1/velkoran.1.gz" ||
  fail "the installed man page is not $man_page compressed with gzip -9n"
cmp -s <(gzip -9n --stdout "$source_dir/packaging/changelog") "$root/$docdir/changelog.gz" ||
  fail "the installed changelog.gz is not packaging/changelog compressed with gzip -9n"

# The copyright file is LICENSE in Debian's machine-readable form: the
# Copyright field is the holder of LICENSE's copyright line, and the last
# paragraph, the licence, is LICENSE's text below that line, with the blank
# in front of each line and the " ." of each empty line undone.
copyright=$root/$docdir/copyright
holder=$(sed -n 's/^Copyright (c) //p' "$source_dir/LICENSE")
grep -qxF "Copyright: $holder" "$copyright" || fail "the copyright file has no line 'Copyright: $holder'"
awk 'BEGIN { RS = "" } { last = $0 } END { print last }' "$copyright" >"$work/licence_paragraph"
[[ $(head -n 1 "$work/licence_paragraph") == "License: Expat" ]] ||
  fail "the copyright file does not end with the paragraph 'License: Expat'"
diff <(tail -n +2 "$work/licence_paragraph" | sed 's/^ //; s/^\.$//') \
  <(sed '1,/^Copyright (c) /d' "$source_dir/LICENSE" | sed '1{/^$/d}') ||
  fail "the licence in the copyright file differs from LICENSE (<: copyright, >: LICENSE)"

# The example case with the installed example data as its input: whatever
# else the case holds (console input, expected outputs) stays as it is.
case_dir=$work/case
cp -R "$source_dir/tests/cases/example" "$case_dir"
rm -rf "$case_dir/input"
cp -R "$root/$docdir/examples" "$case_dir/input"
bash "$source_dir/tests/run_case.sh" "$root/$bindir/velkoran" "$case_dir" ||
  fail "the installed velkoran on the installed example data"

if ((failures > 0)); then
  exit 1
fi
echo "ok"
