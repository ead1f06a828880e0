cmake_minimum_required(VERSION 3.25)
# Installs the build into a fresh prefix and checks what a user gets: the
# program, its manual page with the project's version, and documentation that
# names every check site and failure code the code defines, and no others.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DPREFIX=... -DVERSION=... -P install_check.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${installed}")
endif()

set(program "${PREFIX}/bin/lowterms")
if(NOT EXISTS "${program}" OR IS_DIRECTORY "${program}")
  message(FATAL_ERROR "not installed: bin/lowterms")
endif()
foreach(doc share/man/man1/lowterms.1.gz share/doc/lowterms/changelog.gz
            share/doc/lowterms/copyright)
  if(NOT EXISTS "${PREFIX}/${doc}")
    message(FATAL_ERROR "not installed: ${doc}")
  endif()
endforeach()
# The page is installed compressed; its text is read back through gzip.
execute_process(COMMAND gzip -dc "${PREFIX}/share/man/man1/lowterms.1.gz"
                OUTPUT_VARIABLE man RESULT_VARIABLE unpacked)
if(NOT unpacked EQUAL 0)
  message(FATAL_ERROR "share/man/man1/lowterms.1.gz is not a gzip file")
endif()
if(NOT man MATCHES "\"lowterms ${VERSION}\"")
  message(FATAL_ERROR "the manual page does not carry version ${VERSION}")
endif()
foreach(section NAME SYNOPSIS DESCRIPTION FILES "EXIT STATUS" DIAGNOSTICS EXAMPLES BUGS COPYRIGHT
                "SEE ALSO")
  if(NOT man MATCHES "\n\\.SH ${section}\n")
    message(FATAL_ERROR "the manual page has no ${section} section")
  endif()
endforeach()
file(READ "${SOURCE_DIR}/README.md" readme)

# Fails unless the manual page has `.B entry` on a line of its own and the
# README has `| entry |` in a table.
function(require_documented entry what)
  if(NOT man MATCHES "\n\\.B ${entry}\n")
    message(FATAL_ERROR "the manual page does not list ${what} ${entry}")
  endif()
  if(NOT readme MATCHES "\\| ${entry} \\|")
    message(FATAL_ERROR "the README does not list ${what} ${entry}")
  endif()
endfunction()

# Check sites and codes as the code defines them.
file(READ "${SOURCE_DIR}/textio/textio.h" headers)
file(READ "${SOURCE_DIR}/bignum/bignum.h" more)
string(APPEND headers "${more}")
string(REGEX MATCHALL "Location [A-Za-z]+\\{0x[0-9A-Fa-f]+, 0x[0-9A-Fa-f]+\\}" sites "${headers}")
set(code_sites "")
foreach(site IN LISTS sites)
  string(REGEX REPLACE ".*\\{0x([0-9A-Fa-f]+), 0x([0-9A-Fa-f]+)\\}" "\\1:\\2" location "${site}")
  string(TOUPPER "${location}" location)
  list(APPEND code_sites "${location}")
  require_documented("${location}" location)
endforeach()
list(LENGTH code_sites found)
if(found LESS 10)
  message(FATAL_ERROR "found only ${found} check sites in the headers; has their form changed?")
endif()
string(REGEX MATCHALL "\n\\.B [0-9A-F][0-9A-F][0-9A-F][0-9A-F]:[0-9A-F][0-9A-F][0-9A-F][0-9A-F]\n" listed "${man}")
foreach(entry IN LISTS listed)
  string(STRIP "${entry}" entry)
  string(SUBSTRING "${entry}" 3 9 location)
  if(NOT location IN_LIST code_sites)
    message(FATAL_ERROR "the manual page lists ${location}, which the code does not define")
  endif()
endforeach()

string(REGEX MATCHALL "constexpr int Code[A-Za-z]+ = [0-9]+" codes "${headers}")
foreach(code IN LISTS codes)
  string(REGEX REPLACE ".* = " "" number "${code}")
  require_documented("${number}" code)
endforeach()
message(STATUS "installed and documented: ${found} check sites")
