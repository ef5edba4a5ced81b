# Builds for 64-bit Windows from Linux with MinGW-w64 (Debian's and Ubuntu's
# g++-mingw-w64-x86-64, Fedora's mingw64-gcc-c++):
#
#     cmake -B build-windows --toolchain cmake/mingw-w64-x86_64.cmake \
#           -DCMAKE_PREFIX_PATH=/path/to/freeglut-for-windows
#
# The programs come out needing only the freeglut DLL beside them: the C and
# C++ runtimes are linked in.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_target x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_target}-gcc)
set(CMAKE_CXX_COMPILER ${mingw_target}-g++)
set(CMAKE_RC_COMPILER ${mingw_target}-windres)

# Libraries and headers for Windows only: the target's own, and whatever the
# prefix path names (freeglut, say); never the build machine's.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${mingw_target} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
