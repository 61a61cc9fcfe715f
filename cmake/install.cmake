# What `cmake --install` puts on a Linux machine, and the Debian package CPack makes of it:
# vek-preview in bin/, the frei0r plugins in lib/frei0r-1/ (where ffmpeg, GStreamer and MLT look
# when FREI0R_PATH is not set) with Kdenlive's and Shotcut's descriptions of them in share/ (the
# rules beside the plugins' build), the man page, and the README and licence.
include(GNUInstallDirs)

set(VEK_FREI0R_INSTALL_DIR lib/frei0r-1)

configure_file(${PROJECT_SOURCE_DIR}/docs/vek-preview.1 ${PROJECT_BINARY_DIR}/vek-preview.1 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vek-preview.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/vek)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vek)
set(CPACK_PACKAGE_VENDOR "the vek developers")
set(CPACK_PACKAGE_CONTACT "the vek developers <vek@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "morphing fractal effect: vek-preview and frei0r plugins")
set(CPACK_PACKAGE_DESCRIPTION
    "vek-preview shows the vek fractal in a window and exports it as GIF, PNG or Y4M; the frei0r source and filter plugins draw it in ffmpeg, GStreamer and MLT, and in Kdenlive and Shotcut as a generator and an effect.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # vek_<version>_<architecture>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the libraries the binaries link, found by dpkg-shlibdeps
# The window's font, which no library names.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
set(CPACK_STRIP_FILES ON)  # the package carries no debugging information
include(CPack)
