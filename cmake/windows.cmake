# The Windows program and its package: the game, the libraries' DLLs from the prefix that
# scripts/windows-deps builds, the faces the game finds through fontconfig, and a ZIP of it all.

# The faces fontconfig finds for the game on Debian, as the page carries them (cmake/web.cmake),
# with the fonts.conf that names them and nothing of the system's.
set(GLUTTLE_WINDOWS_FONTS
  /usr/share/fonts/opentype/urw-base35/NimbusMonoPS-Bold.otf
  /usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)

function(add_gluttle_windows)
  # Everything a player unzips is laid out under the build folder as it is in the package, so
  # that the program runs from there too (fontconfig looks for fonts\fonts.conf beside it).
  set(out "${CMAKE_BINARY_DIR}")
  set(fonts "${out}/fonts")
  set(licenses "${out}/licenses")
  file(MAKE_DIRECTORY "${fonts}" "${licenses}")
  foreach(face ${GLUTTLE_WINDOWS_FONTS})
    if(NOT EXISTS "${face}")
      message(FATAL_ERROR "${face} is missing (install fonts-urw-base35 and fonts-dejavu-core)")
    endif()
    file(COPY "${face}" DESTINATION "${fonts}")
  endforeach()
  configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/fonts.conf" "${fonts}/fonts.conf"
    COPYONLY)
  foreach(package fonts-urw-base35 fonts-dejavu-core)
    configure_file("/usr/share/doc/${package}/copyright" "${licenses}/${package}.copyright"
      COPYONLY)
  endforeach()
  file(GLOB notices "${GLUTTLE_WINDOWS_PREFIX}/share/licenses/*")
  list(FILTER notices EXCLUDE REGEX "googletest")  # the tests', which are not shipped
  file(COPY ${notices} DESTINATION "${licenses}")
  configure_file("${PROJECT_SOURCE_DIR}/LICENSE" "${out}/LICENSE.txt" COPYONLY)
  configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/README.txt.in" "${out}/README.txt"
    @ONLY NEWLINE_STYLE CRLF)
  # The DLLs the game needs, beside it (the test program needs the same ones).
  file(GLOB dlls "${GLUTTLE_WINDOWS_PREFIX}/bin/*.dll")
  list(FILTER dlls EXCLUDE REGEX "harfbuzz-subset")  # needed by none of the others
  file(COPY ${dlls} DESTINATION "${out}")

  # A program of the windows subsystem: started from Explorer it opens no console. SDL2main
  # gives it the WinMain that Windows calls and calls main.
  add_executable(gluttle WIN32 src/shell/main.cpp src/shell/lost_display_none.cpp
    src/shell/hang_up_win.cpp src/shell/no_frame_watch.cpp)
  target_link_libraries(gluttle PRIVATE mingw32 SDL2::SDL2main gluttle_core)
  set_target_properties(gluttle PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${out}")

  # The ZIP: gluttle-VERSION-windows-x86_64.zip, one folder of that name inside.
  install(TARGETS gluttle RUNTIME DESTINATION .)
  install(FILES ${dlls} "${out}/README.txt" "${out}/LICENSE.txt" DESTINATION .)
  install(DIRECTORY "${fonts}/" DESTINATION fonts PATTERN cache EXCLUDE)
  install(DIRECTORY "${licenses}/" DESTINATION licenses)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "gluttle-${PROJECT_VERSION}-windows-x86_64")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_STRIP_FILES ON)
  include(CPack)

  if(BUILD_TESTING)
    add_subdirectory(tests)
  endif()
endfunction()
