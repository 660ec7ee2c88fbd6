# The layers of the program: each a folder of src/ and a library of its own
# that sees its own headers and those of the layers below it, and nothing
# else. What a layer may use is stated once, in its BELOW list:
#
#   conversions <- layout \
#                          units <- store <- input, tables <- check <- run
#                 os ----/              ^--- plot ---------------------/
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

  list(TRANSFORM layer_SOURCES PREPEND ${layer_FOLDER}/)
  set(view ${CMAKE_BINARY_DIR}/layer_views/${name})
  velkoran_layer_view(${view} ${visible})

  add_library(velkoran_${name} STATIC ${layer_SOURCES})
  target_include_directories(velkoran_${name} PUBLIC ${view})
  target_link_libraries(velkoran_${name} PUBLIC ${below_libraries} PRIVATE velkoran_warnings)

  # An include that climbs out of the folder by a relative path would be
  # found beside the includer, past the view: the layer does not build.
  file(GLOB layer_files CONFIGURE_DEPENDS ${layer_FOLDER}/*.h ${layer_FOLDER}/*_test.cpp)
  list(APPEND layer_files ${layer_SOURCES})
  set(stamp ${CMAKE_BINARY_DIR}/include_checks/${name}.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} "-DFILES=${layer_files}" -DSTAMP=${stamp}
            -P ${VELKORAN_SOURCE_DIR}/cmake/relative_includes.cmake
    DEPENDS ${layer_files} ${VELKORAN_SOURCE_DIR}/cmake/relative_includes.cmake
    VERBATIM)
  add_custom_target(velkoran_${name}_includes DEPENDS ${stamp})
  add_dependencies(velkoran_${name} velkoran_${name}_includes)
  if(VELKORAN_LAYER_CHECK)
    add_library(velkoran_${name}_linked SHARED ${layer_SOURCES})
    target_include_directories(velkoran_${name}_linked PRIVATE ${view})
    target_link_libraries(velkoran_${name}_linked PRIVATE ${below_linked} velkoran_warnings)
    target_link_options(velkoran_${name}_linked PRIVATE LINKER:-z,defs)
    add_dependencies(velkoran_${name}_linked velkoran_${name}_includes)

    # Every header compiles on its own, with only its layer's view: one
    # small translation unit each, that includes it and nothing else.
    file(GLOB headers CONFIGURE_DEPENDS ${layer_FOLDER}/*.h)
    set(alone)
    foreach(header IN LISTS headers)
      get_filename_component(header_name ${header} NAME)
      get_filename_component(header_stem ${header} NAME_WE)
      set(unit ${CMAKE_BINARY_DIR}/headers_alone/${name}/${header_stem}.cpp)
      file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${name}/${header_name}\"\n")
      list(APPEND alone ${unit})
    endforeach()
    if(alone)
      add_library(velkoran_${name}_headers_alone OBJECT ${alone})
      target_include_directories(velkoran_${name}_headers_alone PRIVATE ${view})
      target_link_libraries(velkoran_${name}_headers_alone PRIVATE velkoran_warnings)
    endif()
  endif()
endfunction()

if(WIN32)
  set(velkoran_native_platform platform_windows.cpp processes_windows.cpp)
else()
  set(velkoran_native_platform platform_posix.cpp processes_posix.cpp)
endif()

velkoran_layer(conversions SOURCES fields.cpp)
velkoran_layer(layout SOURCES input_items.cpp BELOW conversions)
velkoran_layer(os SOURCES transfer.cpp ${velkoran_native_platform})
if(WIN32)
  # The command line as the system holds it, in UTF-16.
  foreach(target velkoran_os velkoran_os_linked)
    if(TARGET ${target})
      target_link_libraries(${target} PRIVATE shell32)
    endif()
  endforeach()
endif()
velkoran_layer(units SOURCES failure.cpp record_reader.cpp run_end.cpp text_unit.cpp units.cpp BELOW layout os)
velkoran_layer(store SOURCES file_names.cpp measurement_set.cpp BELOW units)
velkoran_layer(input SOURCES echo.cpp measurement_file.cpp BELOW store)
velkoran_layer(tables SOURCES header_rows.cpp tables.cpp wavelength_rows.cpp BELOW store)
velkoran_layer(plot SOURCES colour_map.cpp picture.cpp scale.cpp svg_text.cpp BELOW store)
velkoran_layer(check
  SOURCES check.cpp checked_read.cpp file_lines.cpp findings.cpp init.cpp measurement_check.cpp open_check.cpp
          source_line.cpp text_kind.cpp
  BELOW input tables)
velkoran_layer(run SOURCES command_line.cpp configuration.cpp file_set.cpp folder_arguments.cpp folder_runs.cpp
  plot_file.cpp run_program.cpp BELOW check plot)
# The version that --version shows is project()'s; the runs of a call over
# several folders are waited for by threads of their own.
find_package(Threads REQUIRED)
foreach(target velkoran_run velkoran_run_linked)
  if(TARGET ${target})
    target_compile_definitions(${target} PRIVATE VELKORAN_VERSION="${PROJECT_VERSION}")
    target_link_libraries(${target} PRIVATE Threads::Threads)
  endif()
endforeach()
