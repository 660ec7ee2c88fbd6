# Lays out the input files of a case folder, for run_case.sh and the fuzz
# seeds alike; sourced, not run.
#
# A case's files are, in this order, each over any of the same name: every
# shared input folder its options name on the line `inputs NAME...` (folders
# of tests/inputs), then its own input/ folder.

case_inputs_root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/inputs

# The names on the case's `inputs` line, one a line.
case_shared_inputs() {
  local options=$1/options line words
  [[ -f $options ]] || return 0
  while IFS= read -r line || [[ -n $line ]]; do
    read -ra words <<<"${line%$'\r'}"
    if [[ ${words[0]-} == inputs ]]; then
      printf '%s\n' "${words[@]:1}"
    fi
  done <"$options"
}

# lay_out_case_inputs CASE_DIR DEST: DEST, an existing folder, gets them.
lay_out_case_inputs() {
  local case_dir=$1 dest=$2 shared
  while IFS= read -r shared; do
    cp -R "$case_inputs_root/$shared/." "$dest/"
  done < <(case_shared_inputs "$case_dir")
  if [[ -d $case_dir/input ]]; then
    cp -R "$case_dir/input/." "$dest/"
  fi
}
