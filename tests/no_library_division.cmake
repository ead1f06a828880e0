cmake_minimum_required(VERSION 3.25)
# Checks that the built program divides 128-bit words only through its own
# routine: it neither calls nor contains the compiler's library routines for
# 128-bit division, and needs no libgcc_s for them.
#   cmake -DPROGRAM=... -P no_library_division.cmake
find_program(NM nm REQUIRED)
find_program(READELF readelf REQUIRED)
execute_process(COMMAND "${NM}" -a "${PROGRAM}" OUTPUT_VARIABLE symbols RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "nm could not read ${PROGRAM}")
endif()
foreach(routine __udivti3 __umodti3 __divti3 __modti3 __udivmodti4 __divmodti4)
  if(symbols MATCHES "[ \t]${routine}(@[^\n]*)?\n")
    message(FATAL_ERROR "${PROGRAM} refers to ${routine}: a '/' or '%' on a 128-bit word")
  endif()
endforeach()
execute_process(COMMAND "${READELF}" -d "${PROGRAM}" OUTPUT_VARIABLE dynamic)
if(dynamic MATCHES "libgcc_s")
  message(FATAL_ERROR "${PROGRAM} needs libgcc_s")
endif()
message(STATUS "${PROGRAM}: no library division of 128-bit words")
