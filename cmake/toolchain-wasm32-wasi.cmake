# Cross build for WebAssembly with Debian's clang, wasm-ld (lld) and the WASI C and C++ libraries
# (wasi-libc, libc++-14-dev-wasm32, libc++abi-14-dev-wasm32, libclang-rt-14-dev-wasm32). The page's
# module imports nothing: the engine needs no system calls, only memory.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)

set(VEK_WASM_TARGET wasm32-wasi)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${VEK_WASM_TARGET})
set(CMAKE_CXX_COMPILER_TARGET ${VEK_WASM_TARGET})
# Debian installs the WASI headers and libraries under /usr/{include,lib}/wasm32-wasi.
set(CMAKE_SYSROOT /usr)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# The engine reports failures by return values; the module carries no exception machinery.
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
