# Installation layout and the Debian package (cpack -G DEB from the build tree).
# scripts/package builds the targets lumivane and package-docs, then runs cpack.
include(GNUInstallDirs)

# Debian looks for a package's documents under its package name, not the project's.
set(LUMIVANE_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/lumivane)

install(FILES ${PROJECT_SOURCE_DIR}/packaging/lumivane.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/lumivane-32.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps RENAME lumivane.png)
install(FILES ${PROJECT_SOURCE_DIR}/resources/lumivane-128.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps RENAME lumivane.png)
install(FILES ${PROJECT_SOURCE_DIR}/resources/lumivane.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# udev reads /usr/lib/udev/rules.d on a merged-/usr system.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/70-lumivane.rules
        DESTINATION lib/udev/rules.d)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${LUMIVANE_DOCDIR})
# The marker that makes the installed program keep its settings in the
# user's configuration folder (settings/Settings.h): <prefix>/share/lumivane.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/installed DESTINATION ${CMAKE_INSTALL_DATADIR}/lumivane)

# The manual pages (configured by cmake/Version.cmake) and the changelog's
# newest entry carry the project's version (@PROJECT_VERSION@ in the sources).
# Debian wants them compressed, with no time stamp inside.
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog ${PROJECT_BINARY_DIR}/changelog @ONLY)
set(_changelog_gz ${PROJECT_BINARY_DIR}/changelog.gz)
set(_manpage_gz ${PROJECT_BINARY_DIR}/lumivane.1.gz)
set(_dump_manpage_gz ${PROJECT_BINARY_DIR}/lumivane-dump.1.gz)
set(_analyzer_manpage_gz ${PROJECT_BINARY_DIR}/lumivane-analyzer.1.gz)
add_custom_command(OUTPUT ${_changelog_gz}
  COMMAND gzip -n -9 -c ${PROJECT_BINARY_DIR}/changelog > ${_changelog_gz}
  DEPENDS ${PROJECT_BINARY_DIR}/changelog)
add_custom_command(OUTPUT ${_manpage_gz}
  COMMAND gzip -n -9 -c ${PROJECT_BINARY_DIR}/lumivane.1 > ${_manpage_gz}
  DEPENDS ${PROJECT_BINARY_DIR}/lumivane.1)
add_custom_command(OUTPUT ${_dump_manpage_gz}
  COMMAND gzip -n -9 -c ${PROJECT_BINARY_DIR}/lumivane-dump.1 > ${_dump_manpage_gz}
  DEPENDS ${PROJECT_BINARY_DIR}/lumivane-dump.1)
add_custom_command(OUTPUT ${_analyzer_manpage_gz}
  COMMAND gzip -n -9 -c ${PROJECT_BINARY_DIR}/lumivane-analyzer.1 > ${_analyzer_manpage_gz}
  DEPENDS ${PROJECT_BINARY_DIR}/lumivane-analyzer.1)
add_custom_target(package-docs ALL DEPENDS ${_changelog_gz} ${_manpage_gz} ${_dump_manpage_gz} ${_analyzer_manpage_gz})
install(FILES ${_changelog_gz} DESTINATION ${LUMIVANE_DOCDIR})
install(FILES ${_manpage_gz} ${_dump_manpage_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Lumivane Analyzer, in a build that has its window: the program, its desktop
# entry (with the program's icon) and its manual page. A build without it
# packages none of them, so no entry starts a program that is not there.
if(TARGET lumivane-analyzer)
  install(TARGETS lumivane-analyzer RUNTIME DESTINATION bin)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/lumivane-analyzer.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${_analyzer_manpage_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

set(CPACK_PACKAGE_NAME lumivane)
set(CPACK_PACKAGE_VENDOR "Lumivane developers")
set(CPACK_PACKAGE_CONTACT "Lumivane developers <team@lumivane.invalid>")
# CPack puts the summary in front of the long description as the synopsis line
# and indents the long description's lines itself.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "show the DMX512 data arriving at a USB DMX interface")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Lumivane reads the DMX512 lighting data a desk sends into a USB DMX
interface and shows it as a hexadecimal dump line in a log, or as a live
grid of up to 512 channel values. lumivane-dump prints every received
frame on the command line, with the line's status, as text, csv or json.")
if(TARGET lumivane-analyzer)
  string(APPEND CPACK_DEBIAN_PACKAGE_DESCRIPTION "
Lumivane Analyzer shows the line at line rate: which channels flicker,
the frame rate, slot counts, start codes, receive errors, frame timing
and gaps, a scope of up to four channels, and recordings that the
emulator tool replays.")
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Qt libraries only recommend their platform plugins, and without one the
# window cannot start: the package depends on them itself. The libraries'
# own dependencies come from shlibdeps.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://lumivane.invalid/")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
