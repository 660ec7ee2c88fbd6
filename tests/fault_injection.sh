#!/usr/bin/env bash
# Whole runs of the example with one fault at a time, each checked against
# what the run without faults wrote, not against copied outputs.
#
#   fault_injection.sh PROGRAM EXAMPLES_DIR GROUP [ARGUMENT]
#
#   truncated   the measurement file cut after each line in turn: failure 24
#               at the line after the cut, and the console and protocol
#               exactly as far as the reading order gets
#   corrupted   each numeric field spoilt in turn, by a letter, a tab or a
#               second point (ARGUMENT letter, tab or point): failure 64 at
#               that field's line and columns, and the output as far as the
#               record before
#
# Single faults (full disks, read-only files, files named alike) are cases
# under tests/cases, where they also run against the Windows build.
set -u
program=$1
[[ $program == /* ]] || program=$PWD/$program
examples=$(cd "$2" && pwd)
group=$3

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
scratch=$(cd "$scratch" && pwd -P)

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# ---- the example and its run without faults

mapfile -t configuration < <(tr -d '\r' <"$examples/Velkoran.cfg")
measurement_file=${configuration[1]}
me_table=${configuration[2]}
cin_table=${configuration[3]}
wavelengths=$((${configuration[4]:0:2}))
measurements=$((${configuration[4]:2:3}))
block_lines=$((9 + wavelengths))
# Per block: the header line, the column-header line, an empty line, and one
# line per wavelength.
block_console_lines=$((3 + wavelengths))

# A fresh folder $dir holding the example, made the working directory.
fresh() {
  dir=$scratch/$1
  rm -rf "$dir"
  mkdir "$dir"
  cp "$examples"/* "$dir"/
  cd "$dir" || exit 1
}

# Runs the program in $dir with RETURN typed; the console goes to $dir.out,
# standard error to $dir.err, the status to $status.
run() {
  (cd "$dir" && "$program" <<<"" >"$dir.out" 2>"$dir.err")
  status=$?
}

fresh reference
run
reference=$dir
[[ $status == 0 ]] || fail "the run without faults ended with $status"
protocol_line=$(($(stat -c %s "$reference/prtotocol.dat") / measurements))
# The protocol line is left open after the header fields until the 80
# columns of the column-header line end it.
open_protocol_line=$((protocol_line - 80 - 2))

# ---- checks

severe_text() {
  case $1 in
  24) echo "end-of-file during read" ;;
  64) echo "input conversion error" ;;
  esac
}

# expect_failure WHAT STATUS UNIT FILE LOCATION: LOCATION is the line
# after the report.
expect_failure() {
  local what=$1 number=$2 unit=$3 file=$4 location=$5
  [[ $status == "$number" ]] || fail "$what: exit status $status, expected $number"
  local report
  report="velkoran: severe ($number): $(severe_text "$number"), unit $unit, file $file"
  report+=$'\n'"velkoran: $location"
  [[ $(<"$dir.err") == "$report" ]] || fail "$what: reported $(<"$dir.err"), expected $report"
}

# The start of a file of the run without faults, kept for the next check
# that needs it: head -n or head -c, its argument, the file.
start_of() {
  local start="$scratch/start${1}${2}_${3##*/}"
  [[ -f $start ]] || head "$1" "$2" "$3" >"$start"
  echo "$start"
}

# The console holds the first LINES lines of the run without faults.
expect_console() {
  cmp -s "$(start_of -n "$2" "$reference.out")" "$dir.out" ||
    fail "$1: the console is not the first $2 lines of the full run's"
}

# FILE holds the first BYTES bytes of the full run's.
expect_start() {
  cmp -s "$(start_of -c "$3" "$reference/$2")" "$dir/$2" ||
    fail "$1: $2 is not the first $3 bytes of the full run's"
}

expect_empty() {
  for file in "${@:2}"; do
    [[ -f $dir/$file && ! -s $dir/$file ]] || fail "$1: $file is not empty"
  done
}

# ---- groups

truncated() {
  fresh truncated
  local lines_in_file n b r console_lines protocol_bytes
  lines_in_file=$(wc -l <"$examples/$measurement_file")
  for ((n = 0; n < lines_in_file; n++)); do
    head -n "$n" "$examples/$measurement_file" >"$measurement_file"
    rm -f "$me_table" "$cin_table" prtotocol.dat
    run
    # Per block: 4 lines skipped and the header read (its console line and
    # the open protocol line), 2 skipped and the column-header line read and
    # 1 skipped (the console lines and the protocol line's end), then one
    # record and one console line per wavelength.
    b=$((n / block_lines))
    r=$((n % block_lines))
    if ((r < 5)); then
      console_lines=$((b * block_console_lines))
      protocol_bytes=$((b * protocol_line))
    elif ((r < 9)); then
      console_lines=$((b * block_console_lines + 1))
      protocol_bytes=$((b * protocol_line + open_protocol_line))
    else
      console_lines=$((b * block_console_lines + 3 + r - 9))
      protocol_bytes=$(((b + 1) * protocol_line))
    fi
    local what="cut after line $n"
    expect_failure "$what" 24 1 "$dir/$measurement_file" "line $((n + 1)) is past the end of the file"
    expect_console "$what" "$console_lines"
    expect_start "$what" prtotocol.dat "$protocol_bytes"
    expect_empty "$what" "$me_table" "$cin_table"
  done
}

# The columns of each numeric field: header I4, F10.6, F11.6, I4 and
# wavelength record F8.4, F8.4, F8.4, F8.4, I4.
header_fields=(1-4 38-47 50-60 63-66)
record_fields=(1-8 13-20 23-30 31-38 39-42)

# The field's characters as a failure report shows them.
shown() {
  local text=${1//\\/\\\\}
  text=${text//\"/\\\"}
  echo "\"${text//$'\t'/\\t}\""
}

# spoil LINE_INDEX FIRST-LAST CONSOLE_LINES PROTOCOL_BYTES: the field's last
# column, a digit, is spoilt.
spoil() {
  local index=$1 first=${2%-*} column=${2#*-} line=${lines[$1]}
  [[ ${line:column-1:1} == [0-9] ]] || fail "line $((index + 1)) column $column of the example holds no digit"
  local spoilt=${line:0:column-1}$bad${line:column}
  printf '%s\n' "${lines[@]:0:index}" "$spoilt" "${lines[@]:index+1}" >"$measurement_file"
  rm -f "$me_table" "$cin_table" prtotocol.dat
  run
  local what="line $((index + 1)) column $column spoilt by $kind"
  expect_failure "$what" 64 1 "$dir/$measurement_file" \
    "line $((index + 1)), columns $first-$column: $(shown "${spoilt:first-1:column-first+1}")"
  expect_console "$what" "$3"
  expect_start "$what" prtotocol.dat "$4"
  expect_empty "$what" "$me_table" "$cin_table"
}

# corrupted KIND: each field spoilt by a letter, a tab or a (second) point.
corrupted() {
  kind=$1
  case $kind in
  letter) bad=x ;;
  tab) bad=$'\t' ;;
  point) bad=. ;;
  *)
    echo "unknown kind of spoiling: $kind"
    exit 2
    ;;
  esac
  fresh corrupted
  mapfile -t lines <"$examples/$measurement_file"
  local b j columns first
  for ((b = 0; b < measurements; b++)); do
    first=$((b * block_lines))
    for columns in "${header_fields[@]}"; do
      spoil $((first + 4)) "$columns" $((b * block_console_lines)) $((b * protocol_line))
    done
    for ((j = 1; j <= wavelengths; j++)); do
      for columns in "${record_fields[@]}"; do
        spoil $((first + 8 + j)) "$columns" $((b * block_console_lines + 2 + j)) $(((b + 1) * protocol_line))
      done
    done
  done
}

case $group in
truncated | corrupted) "$group" "${@:4}" ;;
*)
  echo "unknown group $group"
  exit 2
  ;;
esac

if ((failures > 0)); then
  exit 1
fi
echo "ok"
