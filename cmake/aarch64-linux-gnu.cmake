# Cross-builds lowterms for Linux on arm64 with Debian's g++-aarch64-linux-gnu;
# the tests run it under qemu-user (qemu-aarch64 -L /usr/aarch64-linux-gnu).
find_program(LOWTERMS_CROSS_CXX aarch64-linux-gnu-g++)
if(NOT LOWTERMS_CROSS_CXX)
  message(FATAL_ERROR "This cross-build needs aarch64-linux-gnu-g++, which is not installed: "
                      "sudo apt-get install g++-aarch64-linux-gnu")
endif()
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
