#!/usr/bin/env bash
# Makes a seed corpus for each fuzz target from the whole-run cases.
#
#   make_seeds.sh CASES_DIR OUT_DIR
#
#   records/  every input file of every case, as it stands
#   fields/   every distinct number written in the cases, one per seed
#   program/  each case's configuration and measurement file, after the four
#             plan bytes of program_fuzzer.cpp (0 0 0 0: nothing refused,
#             streams always ready); once more with every file that an open
#             finds missing a disk (0 0xAA 0x3C 0); once more checked, and run
#             without waiting, with --plot and with --init, as well
#             (0 0 0xC0 0x60); and once more checked with the m/e table named
#             as the measurement file (0 0 0x80 0x12)
set -euo pipefail
cases=$1
out=$2
# shellcheck source-path=SCRIPTDIR source=../tests/case_inputs.sh
source "$(dirname "$0")/../tests/case_inputs.sh"
rm -rf "$out"
mkdir -p "$out/records" "$out/fields" "$out/program"
laid_out=$(mktemp -d)
trap 'rm -rf "$laid_out"' EXIT

records=0
programs=0
for case_dir in "$cases"/*/; do
  inputs=$laid_out/$(basename "$case_dir")
  mkdir "$inputs"
  lay_out_case_inputs "$case_dir" "$inputs"

  while IFS= read -r -d '' file; do
    records=$((records + 1))
    # The first byte of a records seed picks the read size; 7 reads it all at once.
    { printf '\x07'; cat "$file"; } >"$out/records/$records"
  done < <(find "$inputs" -type f -print0 | sort -z)

  configuration=$inputs/Velkoran.cfg
  [[ -f $configuration ]] || continue # a case where it is missing or a folder
  # The measurement file is line 1 (the prefix) and line 2, without the
  # blanks around them; a case without one gets an empty file.
  prefix=$(sed -n '1{s/\r$//;s/ *$//;p}' "$configuration")
  name=$(sed -n '2{s/\r$//;s/^ *//;s/ *$//;p}' "$configuration")
  measurements=$inputs/$prefix$name
  [[ -f $measurements ]] || measurements=/dev/null
  for plan in '\0\0\0\0' '\0\xAA\x3C\0' '\0\0\xC0\x60' '\0\0\x80\x12'; do
    programs=$((programs + 1))
    { printf '%b' "$plan"; head -n 5 "$configuration"; cat "$measurements"; } >"$out/program/$programs"
  done
done

n=0
while IFS= read -r number; do
  n=$((n + 1))
  printf '%s' "$number" >"$out/fields/$n"
done < <(find "$cases" "$case_inputs_root" -type f -print0 | xargs -0 grep -ahoE -- '-?[0-9]*\.?[0-9]+' | sort -u)
