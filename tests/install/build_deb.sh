# shellcheck shell=bash
# Sourced by the package tests: builds the Debian package with cpack into a
# scratch folder, so that the package and cpack's staging stay out of the
# build folder.
#
#   build_deb CPACK BUILD_DIR OUT_DIR
#
# Sets deb to the one package made, or says why there is none and returns 1.
# Skips the test (status 77) unless every tool named is on PATH; WHY says
# what they are needed for.
#
#   require_tools WHY TOOL...
require_tools() {
  local why=$1 tool
  shift
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is needed to $why"
      exit 77
    fi
  done
}

build_deb() {
  local cpack=$1 build_dir=$2 out=$3 log
  if ! log=$("$cpack" --config "$build_dir/CPackConfig.cmake" -G DEB -B "$out" 2>&1); then
    echo "$log"
    echo "FAIL: cpack"
    return 1
  fi
  local debs=("$out"/*.deb)
  if [[ ${#debs[@]} != 1 || ! -f ${debs[0]} ]]; then
    echo "$log"
    echo "FAIL: cpack made no single .deb"
    return 1
  fi
  # shellcheck disable=SC2034 # for the script that sources this one
  deb=${debs[0]}
}
