# GoogleTest built for the cross build's target from the sources that Debian's googletest package
# installs, for the cross builds whose tests run under an emulator (Wine, qemu-user).
set(VEK_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources, built for the cross build's tests")
if(NOT EXISTS ${VEK_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${VEK_GOOGLETEST_SOURCE} (Debian package googletest)")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${VEK_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
