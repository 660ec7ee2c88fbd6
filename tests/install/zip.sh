#!/usr/bin/env bash
# Builds the zip for Windows with cpack, checks that it holds one folder with
# the program, LICENSE, README.md, README.txt and the example data, and runs the program
# from that folder, unpacked, on the example data there: every byte must be
# that of the example case.
#
#   zip.sh CMAKE CPACK BUILD_DIR VERSION SOURCE_DIR LAUNCHER...
#
# BUILD_DIR is the Windows build, VERSION that of project(); LAUNCHER runs a
# Windows program (wine).
set -u
cmake=$1 cpack=$2 build_dir=$3 version=$4 source_dir=$5
shift 5
launcher=("$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! log=$("$cpack" --config "$build_dir/CPackConfig.cmake" -G ZIP -B "$work/out" 2>&1); then
  echo "$log"
  echo "FAIL: cpack"
  exit 1
fi
folder=velkoran-$version-win64
zip=$work/out/$folder.zip
if [[ ! -f $zip ]]; then
  echo "$log"
  echo "FAIL: cpack made no $folder.zip"
  exit 1
fi

# Exactly these files, in one folder named like the zip, so that unpacking
# it makes one folder and nothing else.
{
  echo "$folder/velkoran.exe"
  echo "$folder/LICENSE"
  echo "$folder/README.md"
  echo "$folder/README.txt"
  (cd "$source_dir/examples" && find . -type f) | sed "s|^\.|$folder|"
} | sort >"$work/expected_files"
"$cmake" -E tar tf "$zip" | sort >"$work/zip_files"
diff "$work/expected_files" "$work/zip_files" ||
  fail "the zip's files differ from the expected ones (<: expected, >: in the zip)"

mkdir "$work/unpacked"
(cd "$work/unpacked" && "$cmake" -E tar xf "$zip") || fail "the zip does not unpack"
unpacked=$work/unpacked/$folder
for file in LICENSE README.md packaging/README.txt; do
  cmp -s "$source_dir/$file" "$unpacked/${file#packaging/}" || fail "$file in the zip differs from the source"
done
# Notepad before Windows 10 shows a text without CR LF as one line.
if grep -q $'[^\r]$' "$unpacked/README.txt"; then
  fail "README.txt has a line that does not end with CR LF"
fi
# The example data as they are: the measurement file keeps its CR LF.
for file in "$source_dir"/examples/*; do
  name=${file##*/}
  cmp -s "$file" "$unpacked/$name" || fail "$name in the zip differs from examples/$name"
done
[[ $(head -c 2 "$unpacked/velkoran.exe") == MZ ]] || fail "velkoran.exe in the zip is no Windows program"

# The example case as a Windows user runs it: in the unpacked folder, by the
# program there. The console and the files written must be the case's, byte
# for byte, and the folder's own files must stay as they were unpacked.
case_dir=$source_dir/tests/cases/example
cp -R "$unpacked" "$work/as_unpacked"
if [[ -f $case_dir/stdin ]]; then
  cp "$case_dir/stdin" "$work/stdin"
else
  printf '\n' >"$work/stdin"
fi
(cd "$unpacked" && "${launcher[@]}" ./velkoran.exe <"$work/stdin" >"$work/stdout" 2>"$work/stderr")
status=$?
expected_status=0
[[ -f $case_dir/status ]] && expected_status=$(<"$case_dir/status")
[[ $status == "$expected_status" ]] || fail "exit status $status, expected $expected_status"
cmp -s "$case_dir/stdout" "$work/stdout" || fail "the console output differs from the example case's"
[[ ! -s $work/stderr ]] || fail "a report on standard error:"$'\n'"$(cat "$work/stderr")"
while IFS= read -r -d '' file; do
  name=${file#"$unpacked"/}
  if [[ -f $case_dir/expected/$name ]]; then
    cmp -s "$case_dir/expected/$name" "$file" || fail "$name differs from the example case's"
  elif [[ -f $work/as_unpacked/$name ]]; then
    cmp -s "$work/as_unpacked/$name" "$file" || fail "$name, unpacked from the zip, was changed"
  else
    fail "$name was created"
  fi
done < <(find "$unpacked" -type f -print0)
for file in "$case_dir"/expected/*; do
  [[ -f $unpacked/${file##*/} ]] || fail "${file##*/} was not written"
done

if ((failures > 0)); then
  exit 1
fi
echo "ok"
