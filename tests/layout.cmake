# The layout's rules over the sources and the build's output: run on the
# machine that builds (no emulator needed), once per build.

# Only os/ and the window-system backends reach the operating system.
add_test(NAME LayoutOnlyOsReachesTheSystem COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/layout_check.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(LayoutOnlyOsReachesTheSystem PROPERTIES LABELS layout TIMEOUT 60)

# One version, from project(), in everything that shows it. The programs'
# --version is checked by their own tests (ConsoleVersion, DumpVersion,
# test_CommandLine) against the same PROJECT_VERSION.
set(_version_files
  "${PROJECT_BINARY_DIR}/lumivane.1=\"Lumivane ${PROJECT_VERSION}\""
  "${PROJECT_BINARY_DIR}/lumivane-dump.1=\"Lumivane ${PROJECT_VERSION}\""
  "${PROJECT_BINARY_DIR}/lumivane-analyzer.1=\"Lumivane ${PROJECT_VERSION}\"")
if(LUMIVANE_GUI AND NOT WIN32)
  list(APPEND _version_files "${PROJECT_BINARY_DIR}/changelog=lumivane (${PROJECT_VERSION})")
endif()
if(WIN32)
  list(APPEND _version_files
    "${PROJECT_BINARY_DIR}/resources/lumivane.rc=FILEVERSION ${LUMIVANE_FILE_VERSION_COMMAS}"
    "${PROJECT_BINARY_DIR}/resources/lumivane.rc=PRODUCTVERSION ${LUMIVANE_FILE_VERSION_COMMAS}"
    "${PROJECT_BINARY_DIR}/resources/lumivane.rc=\"FileVersion\", \"${PROJECT_VERSION}\""
    "${PROJECT_BINARY_DIR}/resources/lumivane.manifest=version=\"${LUMIVANE_FILE_VERSION}\"")
endif()
add_test(NAME VersionFromProjectEverywhere
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/version_check.sh ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION} ${_version_files})
set_tests_properties(VersionFromProjectEverywhere PROPERTIES LABELS layout TIMEOUT 60)

# The layers link only what they use: the dump and the analyzer take the line
# watch, the texts of times and the line time from line/, so the dump carries
# no analyzer and the analyzer names no emulator.
function(lumivane_link_rule name target forbidden)
  get_target_property(_libs ${target} LINK_LIBRARIES)
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -DTARGET=${target} "-DLIBS=${_libs}" "-DFORBIDDEN=${forbidden}"
            -P ${CMAKE_CURRENT_SOURCE_DIR}/support/link_list_lacks.cmake)
  set_tests_properties(${name} PROPERTIES LABELS layout TIMEOUT 60)
endfunction()
lumivane_link_rule(LayoutDumpLinksNoAnalyzer dump analyzer)
lumivane_link_rule(LayoutAnalyzerLinksNoEmulator analyzer emulator)
