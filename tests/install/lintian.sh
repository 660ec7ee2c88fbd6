#!/usr/bin/env bash
# Builds the Debian package with cpack and has lintian, Debian's own checker,
# look at it with every kind of tag shown: any tag at all fails.
#
#   lintian.sh CPACK BUILD_DIR
set -u
cpack=$1 build_dir=$2

# shellcheck source-path=SCRIPTDIR source=build_deb.sh
source "$(dirname "$0")/build_deb.sh"
require_tools "build and check the package (Debian: lintian, dpkg-dev and file)" lintian dpkg-deb dpkg-shlibdeps file

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

build_deb "$cpack" "$build_dir" "$work/out" || exit 1

lintian --fail-on error,warning,info,pedantic,experimental --display-info --pedantic --display-experimental \
  --color never "$deb"
status=$?
if ((status != 0)); then
  echo "FAIL: lintian ended with status $status"
  exit 1
fi
echo "ok"
