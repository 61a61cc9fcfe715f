# What `cmake --install` puts on a Linux machine, and the Debian package CPack makes of it:
# vek-preview in bin/ with its man page, the frei0r plugins in lib/frei0r-1/ (where ffmpeg,
# GStreamer and MLT look when FREI0R_PATH is not set; ~/.frei0r-1/lib for a per-user install) with
# Kdenlive's and Shotcut's descriptions of them in share/, the OBS Studio module where Debian's OBS
# plugins are (those rules beside each one's build), and the README, the licence (Debian's
# copyright file) and the package's changelog.
include(GNUInstallDirs)

set(VEK_FREI0R_INSTALL_DIR lib/frei0r-1)

# vek_install_frei0r_plugins(TARGET...): installs the plugins into the prefix's lib/frei0r-1, or,
# for a per-user install (--prefix ~/.local), into ~/.frei0r-1/lib, the one folder in a home
# that frei0r hosts search (cmake/frei0r_per_user.cmake, at install time).
function(vek_install_frei0r_plugins)
  install(TARGETS ${ARGN} LIBRARY DESTINATION ${VEK_FREI0R_INSTALL_DIR})
  set(plugins "")
  foreach(target IN LISTS ARGN)
    list(APPEND plugins $<TARGET_FILE_NAME:${target}>)
  endforeach()
  install(CODE "set(vek_frei0r_plugins \"${plugins}\")\nset(vek_frei0r_dir \"${VEK_FREI0R_INSTALL_DIR}\")"
          SCRIPT ${PROJECT_SOURCE_DIR}/cmake/frei0r_per_user.cmake)
endfunction()

# vek_gzip(SOURCE OUTPUT): OUTPUT is SOURCE compressed at build time as Debian compresses manual
# pages and changelogs: at most compression, without the file's name and time (gzip -9n), so the
# same text always gives the same bytes.
find_program(VEK_GZIP gzip REQUIRED)
function(vek_gzip source output)
  get_filename_component(name ${source} NAME)
  set(copy ${CMAKE_CURRENT_BINARY_DIR}/gzip/${name})
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND ${VEK_GZIP} -9 -n -f ${copy}
    COMMAND ${CMAKE_COMMAND} -E rename ${copy}.gz ${output}
    DEPENDS ${source}
    VERBATIM)
  string(MAKE_C_IDENTIFIER ${name} target)
  add_custom_target(vek_gzip_${target} ALL DEPENDS ${output})
endfunction()

# vek-preview's manual page is made and installed beside the program (tools/preview).

set(CPACK_PACKAGE_VENDOR "${VEK_COPYRIGHT_HOLDERS}")
set(VEK_PACKAGE_CONTACT "the vek developers <vek@example.org>" CACHE STRING
    "The Debian package's maintainer, as 'Name <address>'")
set(CPACK_PACKAGE_CONTACT "${VEK_PACKAGE_CONTACT}")

# Debian's copyright file, in its machine-readable form, made from LICENSE: the MIT permission
# text (Debian's name for it is Expat) after the copyright line, each line indented by a space
# and empty lines written as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(FIND "${licence}" "${VEK_COPYRIGHT}" copyright_at)
string(LENGTH "${VEK_COPYRIGHT}" copyright_length)
math(EXPR permission_at "${copyright_at} + ${copyright_length}")
string(SUBSTRING "${licence}" ${permission_at} -1 permission)
string(STRIP "${permission}" permission)
string(REPLACE "\n\n" "\n.\n" permission "${permission}")
string(REPLACE "\n" "\n " VEK_LICENCE_TEXT " ${permission}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/copyright.in ${PROJECT_BINARY_DIR}/debian/copyright @ONLY)

# The package's history, which the package's version must match (the install test checks).
vek_gzip(${PROJECT_SOURCE_DIR}/cmake/debian/changelog ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_BINARY_DIR}/debian/copyright
              ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vek)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "morphing fractal effect: vek-preview, frei0r plugins, OBS source")
# Lines of at most 80 characters; an empty line separates paragraphs.
set(CPACK_PACKAGE_DESCRIPTION [[
vek draws a morphing iterated-function-system fractal: the attractor of two
to five maps, in single pixels of one colour, while the maps glide along
chained Bezier curves.

vek-preview shows it in a window and exports it as an animated GIF, numbered
PNG frames or a Y4M video stream, the same bytes for the same seed. The frei0r
source and filter plugins draw it in ffmpeg, GStreamer and MLT, and in Kdenlive
and Shotcut as a generator and an effect; the OBS Studio module draws it live
as a source.]])
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The packaging's own revision of the project's version: 1.0.0-1.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # vek_<version>-<revision>_<architecture>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the libraries the binaries link, found by dpkg-shlibdeps
# The window's font, which no library names.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
set(CPACK_STRIP_FILES ON)  # the package carries no debugging information
include(CPack)
