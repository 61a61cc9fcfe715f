# cmake -DOBJDUMP=... -DFILES="a;b" -P no_constructors.cmake
# vek.ape has no start-up code, so a global object with a constructor would silently never be
# constructed: fails when any object that goes into the DLL carries constructor or destructor lists.
execute_process(COMMAND ${OBJDUMP} -h ${FILES} OUTPUT_VARIABLE sections RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} could not read ${FILES}")
endif()
string(REGEX MATCHALL "[^\n]*\\.(ctors|dtors|init_array|fini_array|CRT\\$X)[^\n]*" lists "${sections}")
if(lists)
  message(FATAL_ERROR "Objects of vek.ape run code at load or unload:\n${lists}")
endif()
