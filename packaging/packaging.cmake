# Installation and the Debian package (cmake --build build --target package).
include(GNUInstallDirs)

install(TARGETS merolin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The device simulator is installed under a name that says whose it is.
install(PROGRAMS $<TARGET_FILE:merolin_devsim> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME merolin-devsim)
# A renamed program is not a target to the stripping install, so it is stripped here.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/merolin-devsim\")
endif()")

set(PKG_DIR ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
install(FILES ${PKG_DIR}/merolin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PKG_DIR}/icons/merolin.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${PKG_DIR}/icons/merolin-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME merolin.png)
endforeach()

# Manual pages and the changelog go compressed, reproducibly (no name or time stamp in the gzip header).
find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(PKG_GZ_DIR ${CMAKE_CURRENT_BINARY_DIR}/packaging)
set(PKG_GZ_FILES)
foreach(f merolin.1 merolin-devsim.1 changelog)
  add_custom_command(OUTPUT ${PKG_GZ_DIR}/${f}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PKG_GZ_DIR}
    COMMAND ${GZIP_EXECUTABLE} -9 -n -c ${PKG_DIR}/${f} > ${PKG_GZ_DIR}/${f}.gz
    DEPENDS ${PKG_DIR}/${f} VERBATIM)
  list(APPEND PKG_GZ_FILES ${PKG_GZ_DIR}/${f}.gz)
endforeach()
add_custom_target(packaging_files ALL DEPENDS ${PKG_GZ_FILES})
install(FILES ${PKG_GZ_DIR}/merolin.1.gz ${PKG_GZ_DIR}/merolin-devsim.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PKG_GZ_DIR}/changelog.gz ${PKG_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/merolin)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME merolin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Merolin")
set(CPACK_PACKAGE_CONTACT "Merolin developers <merolin@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "checking of dial gauges with 0.01 mm graduation")
set(CPACK_PACKAGE_DESCRIPTION
  "A register of dial gauges and their periodic checks, typed in or read\nfrom an electronic measuring device on RS-232; the evaluation of the\nindication errors, the comparison with the requirements, and the printed\ntest report and certificate (printer or PDF). The user interface is Polish.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The Jet reading library (libmdb3) comes in through the shared-library scan above.
# What no library link reveals: the SQL driver plug-ins, the fonts the pages and windows are measured in, and
# the translations of Qt's own dialogs. The JPEG plug-in for the logo comes with libqt6gui6.
set(MEROLIN_RUNTIME_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql, fonts-liberation, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${MEROLIN_RUNTIME_DEPENDS}")
include(CPack)
