# The Windows packages, made by cpack from the cross build:
#   NSIS: Lumivane-<version>-win64-setup.exe, a 64-bit installer into
#         Program Files with a Start-menu entry and an uninstaller; the
#         installed program keeps its settings in %APPDATA%\Lumivane.
#   ZIP:  Lumivane-<version>-win64.zip, the portable program, which keeps its
#         settings beside itself.
# Both hold the same lumivane.exe, and lumivane-analyzer.exe where the build
# has it (install components "installed" and "portable";
# cmake/CPackWindows.cmake picks one per package). The installer adds the
# marker share\lumivane\installed beside bin\, which makes the programs keep
# their settings in %APPDATA% (settings/Settings.h).
set(_programs lumivane)
# The Start-menu entries: executable and entry name, in pairs.
set(CPACK_PACKAGE_EXECUTABLES lumivane Lumivane)
if(TARGET lumivane-analyzer)
  list(APPEND _programs lumivane-analyzer)
  list(APPEND CPACK_PACKAGE_EXECUTABLES lumivane-analyzer "Lumivane Analyzer")
endif()
install(TARGETS ${_programs} RUNTIME DESTINATION bin COMPONENT installed)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/installed DESTINATION share/lumivane COMPONENT installed)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION . COMPONENT installed)
install(TARGETS ${_programs} RUNTIME DESTINATION . COMPONENT portable)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION . COMPONENT portable)

set(CPACK_PACKAGE_NAME Lumivane)
set(CPACK_PACKAGE_VENDOR "Lumivane developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "show the DMX512 data arriving at a USB DMX interface")
set(CPACK_PACKAGE_FILE_NAME Lumivane-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Lumivane)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Lumivane)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/packaging/copyright)
set(CPACK_GENERATOR "NSIS;ZIP")
set(CPACK_STRIP_FILES ON)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
# The default installer is 32-bit; Wine here and every Windows Lumivane runs
# on is 64-bit.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME Lumivane)
set(CPACK_NSIS_DISPLAY_NAME Lumivane)
set(CPACK_NSIS_MUI_ICON ${LUMIVANE_ICO})
set(CPACK_NSIS_MUI_UNIICON ${LUMIVANE_ICO})
set(CPACK_NSIS_INSTALLED_ICON_NAME bin\\\\lumivane.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/CPackWindows.cmake)
set(LUMIVANE_CPACK_BUILD_DIR ${PROJECT_BINARY_DIR})
include(CPack)
