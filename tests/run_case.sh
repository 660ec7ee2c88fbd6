#!/usr/bin/env bash
# Runs velkoran on one case folder and compares everything it leaves behind.
#
#   run_case.sh PROGRAM CASE_DIR [LAUNCHER ...]
#
# A case folder holds:
#   input/      files laid out in an empty working directory before the run,
#               over those of the shared input folders its options name
#   stdin       what the console gets (default: one empty line)
#   stdout      the console output expected, byte for byte (default: nothing)
#   stderr      the failure report expected; @DIR@ stands for the working directory
#   status      the exit status expected (default: 0)
#   expected/   files expected after the run, byte for byte; every other file
#               laid out must be unchanged, and no other file may appear
#   options     settings, one a line: a key, then its words separated by
#               blanks (no quoting); empty lines and lines starting with #
#               are skipped, and any other key fails the case:
#                 inputs NAME...      lay out these folders of tests/inputs
#                                     first, in order (case_inputs.sh)
#                 as_nobody           run the program as user nobody
#                 read_only FILE...   make these files (or folders) laid out
#                                     read-only first
#                 stdout PATH         send the console output to PATH (an
#                                     absolute path, or a file of the working
#                                     directory, emptied first as `>` does)
#                                     instead of comparing it
#                 held_open FILE      on Windows, another program holds this
#                                     file laid out open for reading during
#                                     the run and lets others only read it
#                                     (tests/windows/hold_open.cpp, named by
#                                     CASE_HOLD_OPEN); POSIX has no such hold
#                                     and runs the case as it is
#                 needs posix-device  the case names a device under /dev/: as
#                                     stdout, in a name of its Velkoran.cfg
#                                     or as the target of a link laid out
#                 needs posix-names   a name of its Velkoran.cfg holds bytes
#                                     that Windows refuses in any name (1 to
#                                     31), so there it fails otherwise (43)
#                 needs windows-sharing  it expects what Windows makes of a
#                                     file held_open; POSIX lets a program
#                                     write a file that another holds
#
# CASE_AS_FOLDER=1 lays the case out in a folder whose name holds blanks
# and starts the program beside it, in its parent, with the folder's
# absolute path as its one argument (under Wine a Windows path with its
# drive letter, as Explorer passes a folder dropped on the program):
# everything must be as when the program is started in the folder.
#
# CASE_SYSTEM=windows says PROGRAM is the Windows build, run by LAUNCHER.
# Its reports name files by Windows paths and give Windows' own words for
# an error, so standard error is compared with those parts masked. Cases
# that run as user nobody or need a POSIX device or names are skipped there.
set -u
program=$1
[[ $program == /* ]] || program=$PWD/$program
case_dir=$2
shift 2
launcher=("$@")

# shellcheck source-path=SCRIPTDIR source=case_inputs.sh
source "$(dirname "$0")/case_inputs.sh"

# A case folder that cannot be run as it says is an error of the case, not a
# failure of the program.
bad_case() {
  echo "BAD CASE: $*"
  exit 2
}

# The files the case starts with, laid out once; the run gets a copy.
results=$(mktemp -d)
trap 'rm -rf "$results" "${work-}"' EXIT
inputs=$results/inputs
mkdir "$inputs"

as_nobody=0
read_only=()
stdout=""
held_open=""
needs_device=0
needs_names=0
needs_sharing=0
if [[ -f $case_dir/options ]]; then
  line_number=0
  while IFS= read -r line || [[ -n $line ]]; do
    line_number=$((line_number + 1))
    read -ra words <<<"${line%$'\r'}"
    if ((${#words[@]} == 0)) || [[ ${words[0]} == "#"* ]]; then
      continue
    fi
    key=${words[0]}
    values=("${words[@]:1}")
    where="options line $line_number ($key)"
    case $key in
    inputs)
      ((${#values[@]} > 0)) || bad_case "$where needs the names of folders of tests/inputs"
      for folder in "${values[@]}"; do
        [[ -d $case_inputs_root/$folder ]] || bad_case "$where: tests/inputs/$folder is no folder"
      done
      ;;
    as_nobody)
      ((${#values[@]} == 0)) || bad_case "$where takes no value"
      as_nobody=1
      ;;
    read_only)
      ((${#values[@]} > 0)) || bad_case "$where needs the names of files"
      read_only+=("${values[@]}")
      ;;
    stdout)
      ((${#values[@]} == 1)) || bad_case "$where needs one path"
      stdout=${values[0]}
      ;;
    held_open)
      ((${#values[@]} == 1)) || bad_case "$where needs the name of one file"
      held_open=${values[0]}
      ;;
    needs)
      case ${values[*]} in
      posix-device) needs_device=1 ;;
      posix-names) needs_names=1 ;;
      windows-sharing) needs_sharing=1 ;;
      *) bad_case "$where: the needs known are posix-device, posix-names and windows-sharing" ;;
      esac
      ;;
    *) bad_case "$where: unknown key" ;;
    esac
  done <"$case_dir/options"
fi
lay_out_case_inputs "$case_dir" "$inputs"
for file in "${read_only[@]}"; do
  [[ -e $inputs/$file ]] || bad_case "options: read_only $file is nothing laid out"
done
[[ -z $held_open || -f $inputs/$held_open ]] || bad_case "options: held_open $held_open is no file laid out"

trim_trailing_blanks() {
  local text=$1
  echo "${text%"${text##*[! ]}"}"
}

# Whether the case names a device under /dev/ where one can be named: as the
# console, as one of the program's files (the configuration's prefix joined
# to a name line, as the program builds it, leading blanks skipped), or as
# the target of a link among the inputs.
names_a_device() {
  [[ $stdout == /dev/* ]] && return 0
  local configuration=$inputs/Velkoran.cfg
  if [[ -f $configuration ]]; then
    local lines prefix name joined
    mapfile -t -n 4 lines < <(tr -d '\r' <"$configuration")
    prefix=${lines[0]-}
    prefix=$(trim_trailing_blanks "${prefix:0:80}")
    for name in "${lines[@]:1}" prtotocol.dat; do
      joined=$prefix$(trim_trailing_blanks "${name:0:80}")
      joined=${joined#"${joined%%[! ]*}"}
      [[ $joined == /dev/* ]] && return 0
    done
  fi
  local link
  while IFS= read -r -d '' link; do
    [[ $(readlink "$link") == /dev/* ]] && return 0
  done < <(find "$inputs" -type l -print0)
  return 1
}
if ((!needs_device)) && names_a_device; then
  bad_case "it names a device under /dev/, so its options need the line: needs posix-device"
fi

windows=0
if [[ ${CASE_SYSTEM:-} != windows ]] && ((needs_sharing)); then
  echo "SKIP: the case expects Windows' refusal of a file that another program holds"
  exit 77
fi
if [[ ${CASE_SYSTEM:-} == windows ]]; then
  windows=1
  if ((as_nobody)); then
    echo "SKIP: running as user nobody needs POSIX users"
    exit 77
  fi
  if ((needs_device)); then
    echo "SKIP: the case uses a POSIX device under /dev/"
    exit 77
  fi
  if ((needs_names)); then
    echo "SKIP: the case names a file in bytes that Windows refuses in a name"
    exit 77
  fi
fi

work=$(mktemp -d)
work=$(cd "$work" && pwd -P)
run_dir=$work
folder_argument=()
if [[ ${CASE_AS_FOLDER:-} == 1 ]]; then
  run_dir="$work/case folder with blanks"
  mkdir "$run_dir"
  folder_argument=("$run_dir")
  if ((windows)); then
    # Wine shows the root of the Linux file system as drive Z:.
    windows_path=${run_dir//\//\\}
    folder_argument=("Z:$windows_path")
  fi
fi
cp -R "$inputs/." "$run_dir/"

run=("${launcher[@]}" "$program")
if ((windows)) && [[ -n $held_open ]]; then
  run=("${launcher[@]}" "${CASE_HOLD_OPEN:?the program that holds a file open}" "$held_open" "$program")
fi
if ((as_nobody)); then
  if ! command -v setpriv >/dev/null; then
    echo "SKIP: setpriv is needed to run as user nobody"
    exit 77
  fi
  # Every file and folder of the case is the user's to write, so that only
  # the files the case makes read-only are so.
  chmod -R a+rwX "$work"
  run=(setpriv --reuid=nobody --regid=nogroup --clear-groups "${run[@]}")
fi
for file in "${read_only[@]}"; do chmod a-w "$run_dir/$file"; done

stdin_file=$case_dir/stdin
[[ -f $stdin_file ]] || { stdin_file=$results/stdin; printf '\n' >"$stdin_file"; }
console=${stdout:-$results/stdout}
# A relative name is a file of the working directory: the run's own files
# may be the console's.
(cd "$work" && "${run[@]}" "${folder_argument[@]}" <"$stdin_file" >"$console" 2>"$results/stderr")
status=$?

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Shows two byte streams side by side in a form where CR, blanks and a
# missing last line end can be seen.
compare() {
  local what=$1 expected=$2 actual=$3
  if ! cmp -s "$expected" "$actual"; then
    fail "$what differs (expected, then actual; \$ marks LF, ^M a CR):"
    diff <(cat -A "$expected") <(cat -A "$actual") | head -40
  fi
}

# Keeps of a failure report what both systems say alike, byte for byte
# otherwise: the path after "file " becomes <path>, and the line before a
# report of 30, 38 or 39, the system's word on the error, becomes
# <system word> unless it is the program's own.
mask_windows_words() {
  perl -0777 -pe '
    s/^(velkoran: severe \(\d+\): .*?, file ).*/$1<path>/mg;
    s/^(?!velkoran: (?:severe|the file is already connected)).*(?=\nvelkoran: severe \((?:30|38|39)\))/velkoran: <system word>/mg;
  ' "$1"
}

expected_status=0
[[ -f $case_dir/status ]] && expected_status=$(<"$case_dir/status")
[[ $status == "$expected_status" ]] || fail "exit status $status, expected $expected_status"

empty=$results/empty
: >"$empty"
if [[ -z $stdout ]]; then
  expected_stdout=$case_dir/stdout
  [[ -f $expected_stdout ]] || expected_stdout=$empty
  compare "standard output" "$expected_stdout" "$results/stdout"
fi
expected_stderr=$results/expected_stderr
if [[ -f $case_dir/stderr ]]; then
  sed "s|@DIR@|$run_dir|g" "$case_dir/stderr" >"$expected_stderr"
else
  : >"$expected_stderr"
fi
if ((windows)); then
  for stream in "$expected_stderr" "$results/stderr"; do
    mask_windows_words "$stream" >"$stream.masked"
    mv "$stream.masked" "$stream"
  done
fi
compare "standard error" "$expected_stderr" "$results/stderr"

while IFS= read -r -d '' file; do
  name=${file#"$run_dir"/}
  if [[ -f $case_dir/expected/$name ]]; then
    compare "$name" "$case_dir/expected/$name" "$file"
  elif [[ -f $inputs/$name ]]; then
    compare "$name (an input, to stay unchanged)" "$inputs/$name" "$file"
  else
    fail "$name was created"
  fi
done < <(find "$work" -type f -print0)
if [[ -d $case_dir/expected ]]; then
  while IFS= read -r -d '' file; do
    name=${file#"$case_dir/expected/"}
    [[ -f $run_dir/$name ]] || fail "$name is missing"
  done < <(find "$case_dir/expected" -type f -print0)
fi

if ((failures > 0)); then
  exit 1
fi
echo "ok"
