# Installation layout and the Debian package (cpack -G DEB from the build tree).
include(GNUInstallDirs)

install(FILES ${PROJECT_SOURCE_DIR}/packaging/lumivane.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/lumivane-32.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps RENAME lumivane.png)
install(FILES ${PROJECT_SOURCE_DIR}/resources/lumivane-128.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps RENAME lumivane.png)
install(FILES ${PROJECT_SOURCE_DIR}/resources/lumivane.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/70-lumivane.rules
        DESTINATION lib/udev/rules.d)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Debian wants the changelog compressed, with no time stamp inside.
set(_changelog_gz ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${_changelog_gz}
  COMMAND gzip -n -9 -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${_changelog_gz}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
add_custom_target(changelog ALL DEPENDS ${_changelog_gz})
install(FILES ${_changelog_gz} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME lumivane)
set(CPACK_PACKAGE_VENDOR "Lumivane developers")
set(CPACK_PACKAGE_CONTACT "Lumivane developers <team@lumivane.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "show the DMX512 data arriving at a USB DMX interface")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"show the DMX512 data arriving at a USB DMX interface
 Lumivane reads the DMX512 lighting data a desk sends into a USB DMX
 interface and shows it as a hexadecimal dump line in a log, or as a live
 grid of up to 512 channel values.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://lumivane.invalid/")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
