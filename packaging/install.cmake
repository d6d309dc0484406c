# What `cmake --install` puts where (GNUInstallDirs, any prefix), and the Debian package made of
# it by CPack.

# The component id of the AppStream metadata: reverse-DNS, and never to change once published.
# The project has no domain of its own yet: the id, the contact and the screenshot address sit
# under the reserved example domain until it has.
set(GLUTTLE_APP_ID "example.gluttle.Vexilune")
# The package's contact, who also signs the entries of its changelog.
set(GLUTTLE_CONTACT "The Gluttle: Vexilune developers <developers@gluttle.example>")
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

# The launcher and the desktop entry are written when installing, once their folder is known
# (packaging/install-launcher.cmake.in); the game's file name, which the entry gives as the
# window's class, is known once the build is generated.
set(game_dir ${CMAKE_INSTALL_LIBEXECDIR}/gluttle)
configure_file(packaging/install-launcher.cmake.in
  ${PROJECT_BINARY_DIR}/packaging/install-launcher.cmake.in @ONLY)
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/packaging/install-launcher.cmake
  INPUT ${PROJECT_BINARY_DIR}/packaging/install-launcher.cmake.in)
configure_file(packaging/metainfo.xml.in
  ${PROJECT_BINARY_DIR}/packaging/${GLUTTLE_APP_ID}.metainfo.xml @ONLY)

# The manual page carries the date of this version's entry in CHANGELOG.md.
string(REPLACE "." "\\." version_pattern "${PROJECT_VERSION}")
file(STRINGS CHANGELOG.md release_heading REGEX "^## ${version_pattern} \\(")
if(NOT release_heading MATCHES "^## [^ ]+ \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
  message(FATAL_ERROR "CHANGELOG.md has no entry headed '## ${PROJECT_VERSION} (YYYY-MM-DD)'")
endif()
set(GLUTTLE_RELEASE_DATE ${CMAKE_MATCH_1})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS CHANGELOG.md)
configure_file(packaging/gluttle.6.in ${PROJECT_BINARY_DIR}/packaging/gluttle.6 @ONLY)

# Compressed the way Debian's tools expect, with no file name or time inside, so that every build
# makes the same bytes. The changelog is written in the form those tools read.
find_program(GZIP gzip REQUIRED)
find_program(AWK awk REQUIRED)
set(doc_dir ${PROJECT_BINARY_DIR}/packaging)
add_custom_command(OUTPUT ${doc_dir}/gluttle.6.gz
  COMMAND ${GZIP} -9nkf ${doc_dir}/gluttle.6
  DEPENDS ${doc_dir}/gluttle.6
  COMMENT "Compressing the manual page"
  VERBATIM)
add_custom_command(OUTPUT ${doc_dir}/changelog.gz
  COMMAND ${AWK} -v package=gluttle -v "maintainer=${GLUTTLE_CONTACT}"
    -f ${PROJECT_SOURCE_DIR}/packaging/debian-changelog.awk ${PROJECT_SOURCE_DIR}/CHANGELOG.md
    > ${doc_dir}/changelog
  COMMAND ${GZIP} -9nf ${doc_dir}/changelog
  DEPENDS CHANGELOG.md packaging/debian-changelog.awk
  COMMENT "Writing the changelog for Debian's tools"
  VERBATIM)
add_custom_target(docs ALL DEPENDS ${doc_dir}/gluttle.6.gz ${doc_dir}/changelog.gz)

install(TARGETS gluttle RUNTIME DESTINATION ${game_dir})
# A stripped install (CPack's, or `cmake --install --strip`) also drops the compilers' version
# notes, as Debian strips its own programs; plain strip keeps them.
set(installed_game "${game_dir}/$<TARGET_FILE_NAME:gluttle>")
if(NOT IS_ABSOLUTE "${game_dir}")
  set(installed_game "\${CMAKE_INSTALL_PREFIX}/${installed_game}")
endif()
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}${installed_game}\" COMMAND_ERROR_IS_FATAL ANY)
  endif()")
install(SCRIPT ${PROJECT_BINARY_DIR}/packaging/install-launcher.cmake)
install(FILES ${doc_dir}/gluttle.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${icon_dir}/gluttle.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS GLUTTLE_ICON_SIZES)
  install(FILES ${icon_dir}/gluttle-${size}.png RENAME gluttle.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${PROJECT_BINARY_DIR}/packaging/${GLUTTLE_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES LICENSE RENAME copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES README.md CHANGELOG.md ${doc_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gluttle)
set(CPACK_PACKAGE_VENDOR "The Gluttle: Vexilune developers")
set(CPACK_PACKAGE_CONTACT "${GLUTTLE_CONTACT}")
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
# The package keeps the launcher where Debian keeps games (packaging/install-launcher.cmake.in).
set(CPACK_CUSTOM_INSTALL_VARIABLES GLUTTLE_LAUNCHER_DIR=games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The game looks up "Courier" bold through fontconfig; either package gives it one.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-urw-base35 | fonts-liberation")
# Names in scripts Courier lacks are drawn with whatever face fontconfig finds for them, and a
# character no face has as a box: DejaVu covers Hebrew and Arabic, Noto's core set the scripts of
# India and South-East Asia and most of the rest, its CJK set Chinese, Japanese and Korean.
# On Wayland SDL draws the window's title bar through libdecor, which needs one of its plugins;
# without one, a compositor that draws no decorations itself (weston) offers no way to close the
# window. libdecor only recommends its plugin, and apt does not follow the recommendations of a
# library that is already installed.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "fonts-dejavu-core, fonts-noto-core, libdecor-0-plugin-1-cairo | libdecor-0-plugin-1")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fonts-noto-cjk")
include(CPack)
