# The layout's rules over the sources and the build's output: run on the
# machine that builds (no emulator needed), once per build.

# Only os/ and the window-system backends reach the operating system.
add_test(NAME LayoutOnlyOsReachesTheSystem COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/layout_check.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(LayoutOnlyOsReachesTheSystem PROPERTIES LABELS layout TIMEOUT 60)

# The toolkit's forms build on its controls, never the reverse: the controls,
# the painted control, the handler guard and the peers' interface include no
# forms header (so they cannot call the application), nor do the Qt
# backend's controls include its forms. (grep's 1 is "no line found"; a file
# missing is 2 and fails too.)
add_test(NAME LayoutControlsNeedNoForms
  COMMAND bash -c "grep -nE '#include \"(vcl/)?(Qt)?Forms\\.h\"' \"$@\"; test $? -eq 1" check
          ${PROJECT_SOURCE_DIR}/vcl/Controls.h ${PROJECT_SOURCE_DIR}/vcl/Controls.cpp
          ${PROJECT_SOURCE_DIR}/vcl/PaintBox.h ${PROJECT_SOURCE_DIR}/vcl/PaintBox.cpp
          ${PROJECT_SOURCE_DIR}/vcl/HandlerGuard.h ${PROJECT_SOURCE_DIR}/vcl/HandlerGuard.cpp
          ${PROJECT_SOURCE_DIR}/vcl/Peers.h
          ${PROJECT_SOURCE_DIR}/vcl/qt/QtControls.h ${PROJECT_SOURCE_DIR}/vcl/qt/QtControls.cpp)
set_tests_properties(LayoutControlsNeedNoForms PROPERTIES LABELS layout TIMEOUT 60)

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
# no analyzer and the analyzer names no emulator. A rule follows the links of
# the libraries a target links, and theirs, down to the last, except through
# the libraries named after THROUGH: what they bring is allowed.

# The libraries `target` links, directly or through other targets of the
# build, into `out`; the walk does not go past the targets in `through`.
function(lumivane_links_of target through out)
  set(_seen "")
  set(_queue ${target})
  while(_queue)
    list(POP_FRONT _queue _t)
    foreach(_property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(_libs ${_t} ${_property})
      foreach(_lib IN LISTS _libs)
        if(NOT TARGET ${_lib} OR _lib IN_LIST _seen)
          continue()
        endif()
        list(APPEND _seen ${_lib})
        if(NOT _lib IN_LIST through)
          list(APPEND _queue ${_lib})
        endif()
      endforeach()
    endforeach()
  endwhile()
  set(${out} ${_seen} PARENT_SCOPE)
endfunction()

# lumivane_link_rule(<test> <target> <forbidden> [THROUGH <libraries>...])
function(lumivane_link_rule name target forbidden)
  cmake_parse_arguments(PARSE_ARGV 3 _rule "" "" "THROUGH")
  lumivane_links_of(${target} "${_rule_THROUGH}" _libs)
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -DTARGET=${target} "-DLIBS=${_libs}" "-DFORBIDDEN=${forbidden}"
            -P ${CMAKE_CURRENT_SOURCE_DIR}/support/link_list_lacks.cmake)
  set_tests_properties(${name} PROPERTIES LABELS layout TIMEOUT 60)
endfunction()
lumivane_link_rule(LayoutDumpLinksNoAnalyzer dump analyzer)
# The emulated interfaces of the FT_* calls (LUMIVANE_DEVICES=virtual) are the
# emulator's interface model: the analyzer gets that library through them,
# and through them alone.
if(TARGET lumivane-analyzer)
  lumivane_link_rule(LayoutAnalyzerLinksNoEmulator lumivane-analyzer emulator THROUGH ftd2xx)
else()
  lumivane_link_rule(LayoutAnalyzerLinksNoEmulator analyzer emulator THROUGH ftd2xx)
endif()
# The rule sees a library linked only further down: the analyzer's model
# reaches the FT_* calls through the frame sources alone.
lumivane_link_rule(LayoutLinkRuleFollowsLinks analyzer ftd2xx)
set_tests_properties(LayoutLinkRuleFollowsLinks PROPERTIES WILL_FAIL TRUE)

# The manual pages say every sentence whole: no roff comment in a line of text.
add_test(NAME ManualPagesHoldNoCommentInText COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/manpage_check.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(ManualPagesHoldNoCommentInText PROPERTIES LABELS layout TIMEOUT 60)

# The core links no Qt and no toolkit, followed all the way down: only the
# front ends (app/, analyzer/window/) and the toolkit's backend may.
function(lumivane_link_rule_all name targets forbidden)
  set(_all "")
  foreach(_t IN LISTS targets)
    if(TARGET ${_t})
      lumivane_links_of(${_t} "" _libs)
      list(APPEND _all ${_t} ${_libs})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _all)
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} "-DTARGET=the core" "-DLIBS=${_all}" "-DFORBIDDEN=${forbidden}"
            -P ${CMAKE_CURRENT_SOURCE_DIR}/support/link_list_lacks.cmake)
  set_tests_properties(${name} PROPERTIES LABELS layout TIMEOUT 60)
endfunction()
set(_qt Qt6::Core Qt6::Gui Qt6::Widgets vcl vcl_qt)
lumivane_link_rule_all(LayoutCoreLinksNoQt
  "text;os;base;line;rdm;startcodes;frameparser;recording;emulator;ftd2xx;device;lineinterface;timer;windowprotocol;settings;framesource;net;analyzer;dump;commandline;console"
  "${_qt}")
# The same walk sees Qt where it is linked.
if(LUMIVANE_GUI)
  lumivane_link_rule_all(LayoutCoreRuleSeesQt "analyzerwindow" "${_qt}")
  set_tests_properties(LayoutCoreRuleSeesQt PROPERTIES WILL_FAIL TRUE)
endif()
