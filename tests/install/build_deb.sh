# shellcheck shell=bash
# Sourced by the package tests: builds the Debian package with cpack into a
# scratch folder, so that the package and cpack's staging stay out of the
# build folder.
#
#   build_deb CPACK BUILD_DIR OUT_DIR
#
# Sets deb to the one package made, or says why there is none and returns 1.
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
