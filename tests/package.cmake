# The Debian package's control fields as cpack writes them (scripts/package
# checks the built package's fields as well).
if(LUMIVANE_GUI AND NOT WIN32)
  # The window cannot start without a Qt platform plugin, which the Qt
  # libraries only recommend: the package must depend on it itself.
  add_test(NAME PackageDependsOnTheQtPlatformPlugins
    COMMAND ${CMAKE_COMMAND} -DCONFIG=${PROJECT_BINARY_DIR}/CPackConfig.cmake -DFIELD=CPACK_DEBIAN_PACKAGE_DEPENDS
            -DPACKAGE=qt6-qpa-plugins -P ${CMAKE_CURRENT_SOURCE_DIR}/support/package_field_names.cmake)
  set_tests_properties(PackageDependsOnTheQtPlatformPlugins PROPERTIES LABELS package TIMEOUT 60)
endif()

# Lumivane Analyzer, where the build has it, installs with its desktop entry
# and manual page (scripts/package checks the same in the built package).
if(LUMIVANE_GUI AND NOT WIN32 AND TARGET lumivane-analyzer)
  add_test(NAME PackageInstallsTheAnalyzer
    COMMAND ${CMAKE_COMMAND} -DBUILD=${PROJECT_BINARY_DIR} -DPREFIX=${CMAKE_CURRENT_BINARY_DIR}/install-check
            "-DFILES=bin/lumivane-analyzer;share/applications/lumivane-analyzer.desktop;share/man/man1/lumivane-analyzer.1.gz"
            -P ${CMAKE_CURRENT_SOURCE_DIR}/support/install_holds.cmake)
  set_tests_properties(PackageInstallsTheAnalyzer PROPERTIES LABELS package TIMEOUT 120)
endif()
