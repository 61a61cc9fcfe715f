# vek_copy_files(<outputs-variable> <source-folder> <destination-folder> <file>...): build rules that
# copy each file (a path relative to both folders) whenever its source changes; the copies' paths
# go into the variable, for a target to depend on.
function(vek_copy_files outputs source destination)
  set(copies)
  foreach(file IN LISTS ARGN)
    add_custom_command(
      OUTPUT ${destination}/${file}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source}/${file} ${destination}/${file}
      DEPENDS ${source}/${file})
    list(APPEND copies ${destination}/${file})
  endforeach()
  set(${outputs} ${copies} PARENT_SCOPE)
endfunction()
