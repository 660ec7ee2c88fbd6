# The layers of the program: each a folder of src/ and a library of its own
# that sees its own headers and those of the layers below it, and nothing
# else. What a layer may use is stated once, in its BELOW list:
#
#   conversions <- layout \
#                          units <- store <- input, tables <- check <- run
#                 os ----/
#
# Headers: each layer's include folder is a view of src/ that holds links to
# the folders it may see, so an include of a layer above does not compile.
# Calls: a static library takes whatever an upper layer happens to pull in
# first, so with VELKORAN_LAYER_CHECK each layer is also linked as a shared
# library against the layers below it alone, where a call that reaches up
# is an undefined symbol and does not link (ELF linkers only).
#
# Included by the main project and by the layering cases
# (tests/layering), with VELKORAN_SOURCE_DIR the folder that holds src/.
option(VELKORAN_LAYER_CHECK "Link each layer on its own as well, so that a call up does not link" OFF)

# The warnings every target of ours is built with.
if(NOT TARGET velkoran_warnings)
  add_library(velkoran_warnings INTERFACE)
  target_compile_options(velkoran_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow)
endif()

# Makes `view` hold a link to the folder of each layer of the list, and
# nothing else.
function(velkoran_layer_view view)
  file(MAKE_DIRECTORY ${view})
  file(GLOB entries LIST_DIRECTORIES true ${view}/*)
  foreach(entry IN LISTS entries)
    get_filename_component(entry_name ${entry} NAME)
    if(NOT entry_name IN_LIST ARGN)
      file(REMOVE ${entry})
    endif()
  endforeach()
  foreach(layer IN LISTS ARGN)
    if(NOT IS_SYMLINK ${view}/${layer})
      get_property(folder GLOBAL PROPERTY velkoran_layer_folder_${layer})
      file(CREATE_LINK ${folder} ${view}/${layer} SYMBOLIC)
    endif()
  endforeach()
endfunction()

# velkoran_layer(NAME SOURCES source... [BELOW layer...] [FOLDER folder]):
# the library velkoran_NAME of the sources in src/NAME (or FOLDER), on top
# of the layers named below it.
function(velkoran_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 layer "" "FOLDER" "SOURCES;BELOW")
  if(NOT layer_FOLDER)
    set(layer_FOLDER ${VELKORAN_SOURCE_DIR}/src/${name})
  endif()
  set_property(GLOBAL PROPERTY velkoran_layer_folder_${name} ${layer_FOLDER})
  set(visible ${name})
  set(below_libraries)
  foreach(lower IN LISTS layer_BELOW)
    get_property(lower_visible GLOBAL PROPERTY velkoran_layer_visible_${lower})
    if(NOT lower_visible)
      message(FATAL_ERROR "layer ${name}: the layer ${lower} below it is not defined (yet)")
    endif()
    list(APPEND visible ${lower_visible})
    list(APPEND below_libraries velkoran_${lower})
  endforeach()
  list(REMOVE_DUPLICATES visible)
  # Every layer it sees it may call: the headers of one may call another.
  set(below_linked ${visible})
  list(REMOVE_ITEM below_linked ${name})
  list(TRANSFORM below_linked PREPEND velkoran_)
  list(TRANSFORM below_linked APPEND _linked)
  set_property(GLOBAL PROPERTY velkoran_layer_visible_${name} ${visible})

  set(view ${CMAKE_BINARY_DIR}/layer_views/${name})
  velkoran_layer_view(${view} ${visible})
  list(TRANSFORM layer_SOURCES PREPEND ${layer_FOLDER}/)

  add_library(velkoran_${name} STATIC ${layer_SOURCES})
  target_include_directories(velkoran_${name} PUBLIC ${view})
  target_link_libraries(velkoran_${name} PUBLIC ${below_libraries} PRIVATE velkoran_warnings)
  if(VELKORAN_LAYER_CHECK)
    add_library(velkoran_${name}_linked SHARED ${layer_SOURCES})
    target_include_directories(velkoran_${name}_linked PRIVATE ${view})
    target_link_libraries(velkoran_${name}_linked PRIVATE ${below_linked} velkoran_warnings)
    target_link_options(velkoran_${name}_linked PRIVATE LINKER:-z,defs)
  endif()
endfunction()

if(WIN32)
  set(velkoran_native_platform platform_windows.cpp)
else()
  set(velkoran_native_platform platform_posix.cpp)
endif()

velkoran_layer(conversions SOURCES fields.cpp)
velkoran_layer(layout SOURCES input_items.cpp BELOW conversions)
velkoran_layer(os SOURCES transfer.cpp ${velkoran_native_platform})
velkoran_layer(units SOURCES failure.cpp record_reader.cpp text_unit.cpp unit_table.cpp BELOW layout os)
velkoran_layer(store SOURCES file_names.cpp measurement_set.cpp BELOW units)
velkoran_layer(input SOURCES echo.cpp measurement_file.cpp BELOW store)
velkoran_layer(tables SOURCES header_rows.cpp tables.cpp wavelength_rows.cpp BELOW store)
velkoran_layer(check SOURCES check.cpp checked_read.cpp file_lines.cpp findings.cpp init.cpp measurement_check.cpp open_check.cpp source_line.cpp text_kind.cpp BELOW input tables)
velkoran_layer(run SOURCES command_line.cpp configuration.cpp file_set.cpp run_program.cpp BELOW check)
# The version that --version shows is project()'s.
foreach(target velkoran_run velkoran_run_linked)
  if(TARGET ${target})
    target_compile_definitions(${target} PRIVATE VELKORAN_VERSION="${PROJECT_VERSION}")
  endif()
endforeach()
