# Cross build for 64-bit Arm Linux with Debian's g++-aarch64-linux-gnu, whose tests run on this
# machine under qemu-user (qemu-aarch64, with the cross toolchain's C library as its root).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(VEK_AARCH64_PREFIX aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${VEK_AARCH64_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${VEK_AARCH64_PREFIX}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${VEK_AARCH64_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/${VEK_AARCH64_PREFIX})
