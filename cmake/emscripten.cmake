# The browser build's toolchain (the web preset): Emscripten's own CMake
# toolchain, from wherever the emcc on PATH is installed (Debian's package,
# or Emscripten's SDK), as emcmake would give it.
find_program(EMCC emcc)
if(NOT EMCC)
  message(FATAL_ERROR "Emscripten's emcc is not on PATH: scripts/setup web installs it.")
endif()
file(REAL_PATH "${EMCC}" emcc_file)
get_filename_component(EMSCRIPTEN_ROOT_PATH "${emcc_file}" DIRECTORY)

# Debian's Emscripten finds the Node.js modules its tools run on (acorn,
# ...) only where Debian installs them: its compiler and linker are run
# with NODE_PATH saying so, here and in every build step.
if(EXISTS /usr/share/nodejs)
  set(ENV{NODE_PATH} /usr/share/nodejs)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
endif()

include(${EMSCRIPTEN_ROOT_PATH}/cmake/Modules/Platform/Emscripten.cmake)
