# add_program_executable(TARGET SOURCE): a program's executable, from its
# one source file. For the desktop, against the system's GLUT, GLU and GL.
# For the browser (an Emscripten build, see web/), against Emscripten's
# with web/toolkit's additions, as TARGET.js and TARGET.wasm in the site's
# programs/, beside which web/ writes the pages that run it.
include_guard(GLOBAL)

# The browser build's folder of pages.
set(WEB_SITE_DIR ${PROJECT_BINARY_DIR}/web/site CACHE INTERNAL "Where the browser build's pages go")

function(add_program_executable target source)
  add_executable(${target} ${source})
  if(EMSCRIPTEN)
    target_link_libraries(${target} PRIVATE browser_toolkit)
    set_target_properties(${target} PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${WEB_SITE_DIR}/programs)
    # (The site's offline copy lists every program: web/ waits for them.)
    set_property(GLOBAL APPEND PROPERTY WEB_PROGRAMS ${target})
  else()
    target_link_libraries(${target} PRIVATE GLUT::GLUT OpenGL::GLU OpenGL::GL)
  endif()
endfunction()
