# Fails where a file of a layer includes a header by a path that climbs out
# of a folder ("../store/x.h", "layout/../store/x.h"): the compiler finds
# such a file beside the includer before any view, and the layer would see
# a layer above it. Run by the build of each layer with FILES (separated by
# `;`) and STAMP, the file it touches when every include names its layer.
foreach(file IN LISTS FILES)
  file(STRINGS ${file} climbing REGEX "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*/)?\\.\\./")
  if(climbing)
    list(GET climbing 0 line)
    string(STRIP "${line}" line)
    message(FATAL_ERROR "relative include out of its layer\n"
                        "${file}: ${line}\nname the layer's folder instead: \"layer/header.h\"")
  endif()
endforeach()
file(TOUCH ${STAMP})
