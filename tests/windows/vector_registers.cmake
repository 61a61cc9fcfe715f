# Counts the instructions of FILE that name a 256-bit (YMM) register, as AVX2 code does; fails
# unless there are some when EXPECT is "some" and none when it is "none".
#   cmake -DOBJDUMP=... -DFILE=path -DEXPECT=some|none -P vector_registers.cmake
execute_process(COMMAND ${OBJDUMP} -d ${FILE} OUTPUT_VARIABLE code RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} could not read ${FILE}")
endif()
string(REGEX MATCHALL "[^\n]*%ymm[0-9][^\n]*" wide "${code}")
list(LENGTH wide count)
message(STATUS "${FILE}: ${count} instructions on YMM registers (expected: ${EXPECT})")
if(EXPECT STREQUAL "none" AND count GREATER 0)
  list(GET wide 0 first)
  message(FATAL_ERROR "${FILE} carries AVX code, such as:\n${first}")
elseif(EXPECT STREQUAL "some" AND count EQUAL 0)
  message(FATAL_ERROR "${FILE} carries no AVX code")
endif()
