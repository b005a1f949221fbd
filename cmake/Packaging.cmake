# Installation (GNUInstallDirs), the Debian package (make package) and the check that
# builds, unpacks and runs it (a CTest test).
include(GNUInstallDirs)

set(ZABRO_APP_ID "io.github.zabro.Zabro" CACHE STRING "Desktop and AppStream identifier")
set(ZABRO_PACKAGE_MAINTAINER "Zabro developers <maintainers@zabro.invalid>"
    CACHE STRING "Maintainer field of the Debian package")
set(packaging ${PROJECT_SOURCE_DIR}/packaging)

install(TARGETS zabro zabro-file RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# zabro loads it from ../lib/zabro/ relative to its own folder: a fixed place, not the multiarch
# library folder.
install(TARGETS zabro-gui LIBRARY DESTINATION lib/zabro)

install(FILES ${packaging}/${ZABRO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging}/${ZABRO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${packaging}/zabro.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${packaging}/zabro-autostart.desktop DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# Man pages go in compressed, as Debian keeps them.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
foreach(page zabro.1 zabro-file.1)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND ${GZIP_EXECUTABLE} -9nc ${packaging}/${page} > ${CMAKE_BINARY_DIR}/packaging/${page}.gz
    DEPENDS ${packaging}/${page} VERBATIM)
  list(APPEND zabro_man_pages ${CMAKE_BINARY_DIR}/packaging/${page}.gz)
endforeach()
add_custom_target(zabro-man-pages ALL DEPENDS ${zabro_man_pages})
install(FILES ${zabro_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The theme's bitmaps are the program's own icon, drawn by the same code at each size.
add_executable(zabro-render-icon ${packaging}/RenderIcon.cpp)
target_link_libraries(zabro-render-icon PRIVATE zabro_dialogs Qt6::Gui)
foreach(size 32 48 128)
  set(png ${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size}/zabro.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size}
    # A build step, not a test: a sanitizer build's leak report on exit must not stop it.
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:zabro-render-icon> ${size} ${png}
    DEPENDS zabro-render-icon VERBATIM)
  list(APPEND zabro_icons ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(zabro-icons ALL DEPENDS ${zabro_icons})

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zabro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Zabro")
set(CPACK_PACKAGE_CONTACT "${ZABRO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "start programs with system-wide hotkeys")
# Lines of the long description; dpkg shows them as written.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Zabro keeps a list of named hotkeys, each with one key combination and a"
  "list of commands. While it runs, every combination is registered for the"
  "whole desktop session (X11, or Wayland through the desktop portal);"
  "pressing one in any program starts that hotkey's commands. It lives in"
  "the notification area."
  ""
  "zabro-file converts its hotkey files to JSON and back.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps; Qt's X11 platform plugin is only recommended by
# Qt's own packages, but Zabro cannot show a window without it. In a Wayland session Zabro
# runs as a Wayland client (qt6-wayland), the way to the desktop portal's global shortcuts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-wayland")
# The dialogs were laid out for Arial's metrics, which Liberation Sans has.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation")
set(CPACK_STRIP_FILES ON)
include(CPack)

# Builds the package into a scratch directory, unpacks it and runs what it installed.
# A sanitizer build is no build to ship.
if(ZABRO_TESTS AND NOT ZABRO_SANITIZE)
  add_test(NAME packaging.deb
    COMMAND ${packaging}/check-package.sh ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/package-check
            ${PROJECT_VERSION} ${ZABRO_APP_ID})
  set_tests_properties(packaging.deb PROPERTIES LABELS package TIMEOUT 300)
endif()
