# Cross-compiles for 64-bit Arm Linux on a Debian machine with multiarch arm64 packages of the
# dependencies: the compilers are Debian's aarch64-linux-gnu ones, and libraries and CMake
# packages are found under the lib/aarch64-linux-gnu folders. Tests run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
# At -O2 the Arm compiler reports agg's own path copy (agg::path_base::concat_path) as reading
# uninitialised coordinates; the warning stays, but it does not stop the build.
set(CMAKE_CXX_FLAGS_INIT "-Wno-error=maybe-uninitialized")
