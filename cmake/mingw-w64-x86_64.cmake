# Cross-builds lowterms.exe for 64-bit Windows with Debian's MinGW-w64
# (g++-mingw-w64-x86-64-posix). The program is linked statically, so it needs
# no DLL beyond the system's.
find_program(LOWTERMS_CROSS_CXX x86_64-w64-mingw32-g++-posix)
if(NOT LOWTERMS_CROSS_CXX)
  message(FATAL_ERROR "This cross-build needs x86_64-w64-mingw32-g++-posix, which is not installed: "
                      "sudo apt-get install g++-mingw-w64-x86-64-posix")
endif()
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
