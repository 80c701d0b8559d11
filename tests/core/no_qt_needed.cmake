# Fails when the program needs a Qt library, directly or through another
# shared library it needs.
execute_process(COMMAND ldd ${PROGRAM} OUTPUT_VARIABLE needed RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ldd failed on ${PROGRAM}")
endif()
if(needed MATCHES "libQt")
  message(FATAL_ERROR "${PROGRAM} needs Qt:\n${needed}")
endif()
if(NOT needed MATCHES "libc\\.so")
  message(FATAL_ERROR "no libraries listed for ${PROGRAM}:\n${needed}")
endif()
message(STATUS "${PROGRAM} needs no Qt library")
