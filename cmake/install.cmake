# What `cmake --install` puts where, and the packages cpack builds from it: a
# Debian package, and a zip for Windows.
include(GNUInstallDirs)

set(VELKORAN_MAINTAINER "velkoran developers <velkoran@example.org>"
    CACHE STRING "Maintainer field of the Debian package: name <address>")

if(WIN32)
  # One folder to unpack: the program beside the example data, so that it
  # runs on them where it is unpacked, even when started from Explorer.
  install(TARGETS velkoran RUNTIME DESTINATION .)
  # README.txt, with CR LF, for those who open it in Notepad; README.md for all.
  install(FILES LICENSE README.md packaging/README.txt DESTINATION .)
  install(DIRECTORY examples/ DESTINATION .)
else()
  # Each release is an entry of the changelog, newest first, with its date.
  # The newest must be the version project() gives; its date is the one the
  # man page shows, as YYYY-MM-DD.
  function(velkoran_release_date changelog version result)
    file(STRINGS ${changelog} lines REGEX "^(velkoran \\(| -- )" LIMIT_COUNT 2)
    list(POP_FRONT lines heading trailer)
    string(REPLACE "." "\\." version_pattern ${version})
    if(NOT heading MATCHES "^velkoran \\(${version_pattern}\\) ")
      message(FATAL_ERROR "${changelog}: the newest entry is not that of version ${version}, "
                          "but '${heading}'")
    endif()
    # " -- name <address>  Sat, 12 Dec 2026 12:00:00 +0000", a date as in mail.
    if(NOT trailer MATCHES "^ -- .*>  [A-Z][a-z][a-z], ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
      message(FATAL_ERROR "${changelog}: no date in the trailer line of version ${version}: "
                          "'${trailer}'")
    endif()
    set(day ${CMAKE_MATCH_1})
    set(year ${CMAKE_MATCH_3})
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND months ${CMAKE_MATCH_2} month)
    if(month EQUAL -1)
      message(FATAL_ERROR "${changelog}: '${CMAKE_MATCH_2}' is no month")
    endif()
    math(EXPR month "${month} + 1")
    string(REGEX REPLACE "^([0-9])$" "0\\1" month ${month})
    string(REGEX REPLACE "^([0-9])$" "0\\1" day ${day})
    set(${result} ${year}-${month}-${day} PARENT_SCOPE)
  endfunction()

  # Debian's machine-readable copyright file from LICENSE: its copyright
  # line becomes the Copyright field, and the text below it the licence
  # paragraph, every line indented by a blank and an empty line written " .".
  function(velkoran_debian_copyright license template output)
    file(READ ${license} text)
    if(NOT text MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n(.*[^\n])\n*$")
      message(FATAL_ERROR "${license} has no line 'Copyright (c) ...' followed by the licence text")
    endif()
    set(VELKORAN_COPYRIGHT ${CMAKE_MATCH_1})
    string(REPLACE "\n" "\n " VELKORAN_LICENSE_TEXT " ${CMAKE_MATCH_2}")
    # Again until none is left: two empty lines in a row share a line end.
    while(VELKORAN_LICENSE_TEXT MATCHES "\n \n")
      string(REPLACE "\n \n" "\n .\n" VELKORAN_LICENSE_TEXT "${VELKORAN_LICENSE_TEXT}")
    endwhile()
    configure_file(${template} ${output} @ONLY)
  endfunction()

  set(VELKORAN_CHANGELOG ${PROJECT_SOURCE_DIR}/packaging/changelog)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VELKORAN_CHANGELOG} LICENSE)
  velkoran_release_date(${VELKORAN_CHANGELOG} ${PROJECT_VERSION} VELKORAN_RELEASE_DATE)
  velkoran_debian_copyright(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/packaging/copyright.in
                            ${PROJECT_BINARY_DIR}/copyright)

  # The man page takes its version and one-line description from project(),
  # the one place that holds them, and its date from the changelog.
  configure_file(man/velkoran.1.in velkoran.1 @ONLY)
  set(VELKORAN_MAN_PAGE ${PROJECT_BINARY_DIR}/velkoran.1)

  # Debian wants the man page and the changelog compressed at the highest
  # level, without the name and time stamp gzip would keep: then the package
  # is the same however often it is built. Done when configuring, so that an
  # install needs no more than the program built.
  find_program(VELKORAN_GZIP gzip REQUIRED)
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/compressed)
  foreach(velkoran_file ${VELKORAN_MAN_PAGE} ${VELKORAN_CHANGELOG})
    get_filename_component(velkoran_name ${velkoran_file} NAME)
    execute_process(COMMAND ${VELKORAN_GZIP} -9n --stdout ${velkoran_file}
                    OUTPUT_FILE ${PROJECT_BINARY_DIR}/compressed/${velkoran_name}.gz
                    COMMAND_ERROR_IS_FATAL ANY)
  endforeach()

  install(TARGETS velkoran RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # Stripped, the program still has the compiler's signature in .comment and
  # a .note section; Debian strips these too.
  if(CMAKE_OBJCOPY)
    install(CODE "
      if(CMAKE_INSTALL_DO_STRIP)
        set(program \"${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:velkoran>\")
        if(NOT IS_ABSOLUTE \"\${program}\")
          set(program \"\${CMAKE_INSTALL_PREFIX}/\${program}\")
        endif()
        execute_process(
          COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                  \"\$ENV{DESTDIR}\${program}\"
          COMMAND_ERROR_IS_FATAL ANY)
      endif()")
  endif()
  install(FILES ${PROJECT_BINARY_DIR}/compressed/velkoran.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES README.md ${PROJECT_BINARY_DIR}/copyright ${PROJECT_BINARY_DIR}/compressed/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
  install(FILES packaging/lintian-overrides RENAME velkoran DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides)
endif()

set(CPACK_PACKAGE_CONTACT ${VELKORAN_MAINTAINER})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# The summary line above this text is project()'s description. Debian wants
# the lines no wider than 80 columns.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "velkoran is for people who measure spectra. It reads a text file of\n"
  "measurement blocks as a spectral photometer writes them, each a header\n"
  "record and one record per wavelength, and writes the values again as two\n"
  "comma-separated (CSV) tables for a spreadsheet or a script: one row per\n"
  "wavelength and two columns per measurement, the m and e values in one\n"
  "table and the c and in values in the other. While it reads, it shows\n"
  "every block on the console and writes a protocol line per measurement.\n"
  "Velkoran.cfg in the working directory names the files and gives the\n"
  "counts; velkoran --check lists every problem of a file before a run.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# name_version_architecture.deb, as Debian names its packages; the zip is
# velkoran-<version>-win64.zip, with one folder of that name inside.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB)
endif()
# Debian ships programs stripped; debug information belongs in a package of its own.
set(CPACK_STRIP_FILES ON)
include(CPack)
