# SPDX-License-Identifier: GPL-3.0-or-later
# Installing and packaging: the programs in bin/, their read-only files in
# share/tarnell/ (where the help and About lookups find them from bin/), the
# desktop entry, icon, AppStream metainfo, MIME types and manual pages, and a
# Debian package made by CPack.
include(GNUInstallDirs)

set(TARNELL_DIST ${CMAKE_SOURCE_DIR}/dist)
set(TARNELL_APPSTREAM_ID org.tarnell.Tarnell)
set(TARNELL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/tarnell)

# The release: the top entry of the changelog (Debian format) gives the
# version and the date the metainfo names; the version must be the project's.
file(STRINGS ${TARNELL_DIST}/changelog changelog_lines)
set(TARNELL_RELEASE_VERSION "")
set(TARNELL_RELEASE_DATE "")
foreach(line IN LISTS changelog_lines)
  if(NOT TARNELL_RELEASE_VERSION AND line MATCHES "^tarnell \\(([^)]+)\\)")
    set(TARNELL_RELEASE_VERSION ${CMAKE_MATCH_1})
  elseif(NOT TARNELL_RELEASE_DATE AND line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(day ${CMAKE_MATCH_1})
    set(year ${CMAKE_MATCH_3})
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND months ${CMAKE_MATCH_2} month)
    if(month LESS 0)
      message(FATAL_ERROR "dist/changelog: the top entry's month is not a month: ${line}")
    endif()
    math(EXPR month "${month} + 1")
    string(LENGTH "${day}" daylength)
    if(daylength EQUAL 1)
      set(day 0${day})
    endif()
    if(month LESS 10)
      set(month 0${month})
    endif()
    set(TARNELL_RELEASE_DATE ${year}-${month}-${day})
  endif()
endforeach()
if(NOT TARNELL_RELEASE_VERSION OR NOT TARNELL_RELEASE_DATE)
  message(FATAL_ERROR "dist/changelog: no top entry with a version and a date")
endif()
if(NOT TARNELL_RELEASE_VERSION STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "dist/changelog's top entry is version ${TARNELL_RELEASE_VERSION}, the project ${PROJECT_VERSION}: add an entry for it")
endif()
configure_file(${TARNELL_DIST}/${TARNELL_APPSTREAM_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/${TARNELL_APPSTREAM_ID}.metainfo.xml @ONLY)

# The package's documentation: the licence terms and the changelog, as
# Debian's policy places them.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND gzip -9nc ${TARNELL_DIST}/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
  DEPENDS ${TARNELL_DIST}/changelog
  COMMENT "changelog.gz")
add_custom_target(changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${TARNELL_DIST}/copyright ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${TARNELL_DOCDIR})

install(TARGETS tarnell-synth RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARNELL_QT)
  install(TARGETS tarnell tarnell-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${TARNELL_RESOURCES} DESTINATION ${CMAKE_INSTALL_DATADIR}/tarnell)
  install(FILES ${TARNELL_DIST}/tarnell.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${TARNELL_DIST}/tarnell.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${CMAKE_BINARY_DIR}/${TARNELL_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${TARNELL_DIST}/tarnell-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
          RENAME tarnell.xml)
endif()

# Manual pages, made from each program's own --help and --version.
find_program(HELP2MAN help2man)
if(HELP2MAN)
  set(TARNELL_MANPAGES tarnell-synth "write synthetic seismic data files")
  if(TARNELL_QT)
    list(APPEND TARNELL_MANPAGES tarnell "seismic data viewer"
         tarnell-render "draw pictures of seismic data files without a window")
  endif()
  set(pages)
  while(TARNELL_MANPAGES)
    list(POP_FRONT TARNELL_MANPAGES program summary)
    set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
    add_custom_command(OUTPUT ${page} ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
              ${HELP2MAN} --no-info --no-discard-stderr --section=1 --name=${summary}
              --include=${TARNELL_DIST}/man/${program}.h2m --output=${page} $<TARGET_FILE:${program}>
      COMMAND gzip -9nkf ${page}
      DEPENDS ${program} ${TARNELL_DIST}/man/${program}.h2m
      COMMENT "Manual page ${program}(1)" VERBATIM)
    list(APPEND pages ${page})
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endwhile()
  add_custom_target(manpages ALL DEPENDS ${pages})
else()
  message(STATUS "help2man not found: no manual pages (Debian package help2man)")
endif()

# The Debian package: cpack -G DEB in the build folder.
set(CPACK_PACKAGE_NAME tarnell)
set(CPACK_PACKAGE_VENDOR "The Tarnell developers")
set(CPACK_PACKAGE_CONTACT "The Tarnell developers <tarnell@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "seismic reflection data viewer")
set(CPACK_PACKAGE_DESCRIPTION "Tarnell paints seismic reflection data (field records, CDP gathers, stacked
sections and velocity scans) as wiggle or variable-area traces, one gather at
a time, and prints them at true scale. tarnell-render draws the same pictures
without a window, for scripts, and tarnell-synth writes synthetic data files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The libraries the programs link come from the dependency scan; the Qt
# platform plugins (window system, offscreen) are loaded at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARNELL_QT)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, man-db")
include(CPack)

# The installed tree as a user's desktop and terminal see it (validators run
# where they are installed).
if(TARNELL_TESTS AND TARNELL_QT)
  add_test(NAME install_tree COMMAND ${CMAKE_SOURCE_DIR}/tests/packaging/check_install.sh ${CMAKE_BINARY_DIR})
endif()
