# The browser's build: the libraries come from the prefix that scripts/web-deps builds from
# Debian's sources, never from emscripten's ports, which download from the internet.

set(GLUTTLE_WEB_PREFIX "" CACHE PATH "The prefix scripts/web-deps prints")
if(NOT EXISTS "${GLUTTLE_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "GLUTTLE_WEB_PREFIX (\"${GLUTTLE_WEB_PREFIX}\") is not a finished prefix: "
    "run scripts/web-deps and pass what it prints")
endif()

add_library(gluttle_web_libraries INTERFACE)
# SDL_ttf's and SDL_mixer's headers include "SDL.h" from their own folder.
target_include_directories(gluttle_web_libraries SYSTEM BEFORE INTERFACE
  "${GLUTTLE_WEB_PREFIX}/include" "${GLUTTLE_WEB_PREFIX}/include/SDL2")
target_compile_definitions(gluttle_web_libraries INTERFACE U_STATIC_IMPLEMENTATION)
target_compile_options(gluttle_web_libraries INTERFACE
  "SHELL:-include ${PROJECT_SOURCE_DIR}/cmake/web_ranges.hpp"
  # WebAssembly's 128-bit vectors, for the loops the compiler can vectorise: the same integer
  # arithmetic, so the same pixels, at about four fifths of play's CPU (bench/web_ratio.sh).
  -msimd128)
foreach(lib SDL2_ttf SDL2_mixer harfbuzz freetype SDL2 icuuc)
  target_link_libraries(gluttle_web_libraries INTERFACE "${GLUTTLE_WEB_PREFIX}/lib/lib${lib}.a")
endforeach()

# The faces fontconfig finds for the game on Debian, carried by the page (shell/fonts_bundled.cpp
# names them), and their licence notices.
set(GLUTTLE_WEB_FONTS
  /usr/share/fonts/opentype/urw-base35/NimbusMonoPS-Bold.otf
  /usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)

function(add_gluttle_page)
  set(site "${CMAKE_BINARY_DIR}/site")
  set(fonts "${CMAKE_BINARY_DIR}/page-fonts")
  file(MAKE_DIRECTORY "${site}" "${fonts}" "${site}/licenses")
  foreach(face ${GLUTTLE_WEB_FONTS})
    if(NOT EXISTS "${face}")
      message(FATAL_ERROR "${face} is missing (install fonts-urw-base35 and fonts-dejavu-core)")
    endif()
    file(COPY "${face}" DESTINATION "${fonts}")
  endforeach()
  file(COPY /usr/share/doc/fonts-urw-base35/copyright DESTINATION "${site}/licenses")
  file(RENAME "${site}/licenses/copyright" "${site}/licenses/fonts-urw-base35.copyright")
  file(COPY /usr/share/doc/fonts-dejavu-core/copyright DESTINATION "${site}/licenses")
  file(RENAME "${site}/licenses/copyright" "${site}/licenses/fonts-dejavu-core.copyright")
  file(GLOB notices "${GLUTTLE_WEB_PREFIX}/share/licenses/*")
  file(COPY ${notices} "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION "${site}/licenses")
  configure_file("${PROJECT_SOURCE_DIR}/web/index.html" "${site}/index.html" COPYONLY)

  add_executable(gluttle src/shell/main_web.cpp)
  target_link_libraries(gluttle PRIVATE gluttle_core)
  # Linked to a .js beside the page: Debian's emscripten fails in its html minifier when an
  # optimised link writes the page itself.
  set_target_properties(gluttle PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${site}")
  target_link_options(gluttle PRIVATE
    -sALLOW_MEMORY_GROWTH=1
    # Only a browser's page loads it: the script carries no code for node or a shell.
    -sENVIRONMENT=web
    -lidbfs.js
    # The page hands what an input method commits to the game (web/index.html).
    "-sEXPORTED_RUNTIME_METHODS=ccall"
    # SDL's audio for the browser calls these, and emscripten 3.1.6 does not bring them by itself.
    # (From a file: CMake would escape the names' dollar signs on the command line.)
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/cmake/web_library_funcs.json"
    "SHELL:--preload-file ${fonts}@/fonts")
  # The folder a static host serves, as it is: cmake --install BUILD --prefix FOLDER.
  install(DIRECTORY "${site}/" DESTINATION .)
endfunction()
