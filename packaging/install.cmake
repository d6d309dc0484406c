# What `cmake --install` puts where (GNUInstallDirs, any prefix), and the Debian package made of
# it by CPack.

# The component id of the AppStream metadata: reverse-DNS, and never to change once published.
# The project has no domain of its own yet: the id, the contact and the screenshot address sit
# under the reserved example domain until it has.
set(GLUTTLE_APP_ID "example.gluttle.Vexilune")
set(GLUTTLE_SCREENSHOT_URL "https://gluttle.example/screenshot.png" CACHE STRING
  "Web address of the README's screenshot (docs/screenshot.png), for the AppStream metadata")
# SDL names the X11 window class and the Wayland app id after the executable's file name.
set(GLUTTLE_WM_CLASS "$<TARGET_FILE_NAME:gluttle>")
set(GLUTTLE_ICON_SIZES 48 128 256)

# The icon files come from the same shapes as the window's icon.
add_executable(make_icons tools/make_icons.cpp)
find_package(ZLIB REQUIRED)
target_link_libraries(make_icons PRIVATE gluttle_core ZLIB::ZLIB)
set(icon_dir ${PROJECT_BINARY_DIR}/icons)
set(icon_files ${icon_dir}/gluttle.svg)
foreach(size IN LISTS GLUTTLE_ICON_SIZES)
  list(APPEND icon_files ${icon_dir}/gluttle-${size}.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
  COMMAND make_icons ${icon_dir} ${GLUTTLE_ICON_SIZES}
  DEPENDS make_icons
  COMMENT "Drawing the icons")
add_custom_target(icons ALL DEPENDS ${icon_files})

# The launcher finds the game relative to itself, so an unpacked package runs where it lies.
set(game_dir ${CMAKE_INSTALL_LIBEXECDIR}/gluttle)
file(RELATIVE_PATH GLUTTLE_LAUNCHER_TO_GAME ${CMAKE_INSTALL_FULL_BINDIR}
  ${CMAKE_INSTALL_PREFIX}/${game_dir}/gluttle)
configure_file(packaging/gluttle.in ${PROJECT_BINARY_DIR}/packaging/gluttle @ONLY)
configure_file(packaging/metainfo.xml.in
  ${PROJECT_BINARY_DIR}/packaging/${GLUTTLE_APP_ID}.metainfo.xml @ONLY)
configure_file(packaging/gluttle.desktop.in ${PROJECT_BINARY_DIR}/packaging/gluttle.desktop.in
  @ONLY)
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/packaging/gluttle.desktop
  INPUT ${PROJECT_BINARY_DIR}/packaging/gluttle.desktop.in)

install(TARGETS gluttle RUNTIME DESTINATION ${game_dir})
install(PROGRAMS ${PROJECT_BINARY_DIR}/packaging/gluttle DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/packaging/gluttle.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${icon_dir}/gluttle.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS GLUTTLE_ICON_SIZES)
  install(FILES ${icon_dir}/gluttle-${size}.png RENAME gluttle.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${PROJECT_BINARY_DIR}/packaging/${GLUTTLE_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES LICENSE RENAME copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES README.md CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gluttle)
set(CPACK_PACKAGE_VENDOR "The Gluttle: Vexilune developers")
set(CPACK_PACKAGE_CONTACT "The Gluttle: Vexilune developers <developers@gluttle.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Continuation lines of a package's description stay within 80 columns.
set(CPACK_PACKAGE_DESCRIPTION "Type your name, then steer the yellow Gluttle through a maze of 19
by 20 cells, eating every dot while four chasers hunt you. Items on the floor
open a timed word puzzle, blind you for ten seconds, or offer bonus points or
an extra life. The five best results are kept in a table.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The game looks up "Courier" bold through fontconfig; either package gives it one.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-urw-base35 | fonts-liberation")
# Names in scripts Courier lacks are drawn with whatever face fontconfig finds for them: DejaVu
# covers Hebrew and Arabic, Noto most of the rest.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fonts-noto-core, fonts-noto-cjk")
include(CPack)
