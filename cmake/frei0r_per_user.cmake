# Runs at install time, right after the frei0r plugins (vek_frei0r_plugins, file names) went into
# PREFIX/vek_frei0r_dir. An install into ~/.local, where a user's own programs go, moves them to
# ~/.frei0r-1/lib: when FREI0R_PATH is not set, that is the one folder in a home that ffmpeg,
# GStreamer and MLT search. Any other prefix, and any staged install (DESTDIR, as packages are
# built), keeps them where they are.
set(vek_installed "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${vek_frei0r_dir}")
set(vek_user_frei0r_dir "$ENV{HOME}/.frei0r-1/lib")
file(REAL_PATH "${CMAKE_INSTALL_PREFIX}" vek_prefix)
file(REAL_PATH "$ENV{HOME}/.local" vek_user_prefix)
if("$ENV{DESTDIR}" STREQUAL "" AND NOT "$ENV{HOME}" STREQUAL "" AND vek_prefix STREQUAL vek_user_prefix)
  message(STATUS "A per-user install: the frei0r plugins move to ${vek_user_frei0r_dir}, where hosts look")
  foreach(vek_plugin IN LISTS vek_frei0r_plugins)
    # file(INSTALL) reports the file and lists it in install_manifest.txt, as every installed file.
    file(INSTALL "${vek_installed}/${vek_plugin}" DESTINATION "${vek_user_frei0r_dir}" USE_SOURCE_PERMISSIONS)
    file(REMOVE "${vek_installed}/${vek_plugin}")
    list(REMOVE_ITEM CMAKE_INSTALL_MANIFEST_FILES "${vek_installed}/${vek_plugin}")
  endforeach()
  # The prefix's plugin folder goes too when nothing else is in it.
  file(GLOB vek_left "${vek_installed}/*")
  if(NOT vek_left)
    file(REMOVE_RECURSE "${vek_installed}")
  endif()
endif()
