#!/usr/bin/env bash
# The man page's title line must give the version of project() and the date
# of that version's entry in the changelog, and the page must render without
# a single warning, by every formatter at hand.
#
#   man_page.sh MAN_PAGE VERSION CHANGELOG
set -u
page=$1 version=$2 changelog=$3

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The calendar date of the newest entry as written, whatever its time zone:
# " -- name <address>  Sat, 12 Dec 2026 12:00:00 +0000".
trailer=$(grep -m 1 '^ -- ' "$changelog")
date_form='>  [A-Z][a-z][a-z], ([0-9]{1,2} [A-Z][a-z][a-z] [0-9]{4}) '
if [[ $trailer =~ $date_form ]] && date=$(date -d "${BASH_REMATCH[1]}" +%F); then
  title=".TH VELKORAN 1 $date \"velkoran $version\" \"User Commands\""
  grep -qxF "$title" "$page" || fail "the page has no title line $title:"$'\n'"$(grep '^\.TH' "$page")"
else
  fail "no date in the changelog's line '$trailer'"
fi

checked=0
if command -v groff >/dev/null; then
  checked=1
  # The device man uses at a terminal, where line breaking can warn.
  warnings=$(groff -man -ww -z -Tutf8 "$page" 2>&1)
  [[ $? == 0 && -z $warnings ]] || fail "groff -man -ww:"$'\n'"$warnings"
fi
if command -v mandoc >/dev/null; then
  checked=1
  warnings=$(mandoc -T lint -W warning "$page" 2>&1)
  [[ $? == 0 && -z $warnings ]] || fail "mandoc -T lint:"$'\n'"$warnings"
fi

if ((failures > 0)); then
  exit 1
fi
if ((checked == 0)); then
  echo "SKIP: groff or mandoc is needed to check how the man page renders"
  exit 77
fi
echo "ok"
