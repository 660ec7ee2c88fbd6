#!/usr/bin/env bash
# The picture in the guide is the program's own of the example:
#   guide_picture.sh PROGRAM EXAMPLES PICTURE
# fails when PICTURE is not what `velkoran --plot` makes of EXAMPLES now.
set -euo pipefail
program=$1 examples=$2 picture=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$examples"/* "$work"
(cd "$work" && "$program" --plot --no-wait </dev/null >/dev/null)
if ! cmp -s "$work/spectra.svg" "$picture"; then
  echo "FAIL: $picture is not the example's picture any more; make it again with"
  echo "  cd examples && velkoran --plot --no-wait and copy spectra.svg there"
  exit 1
fi
