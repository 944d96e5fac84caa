# The toolkit's Win32 front end, under Wine with a display (scripts/windows
# runs the tests in a virtual X server).
if(WIN32)
  lumivane_test(test_Win32Frontend SOURCES test_Win32Frontend_windows.cpp LIBS vclwin32 GTest::gtest_main LABELS win32)
  # The toolkit's shared rules over the Win32 peers.
  lumivane_test(test_Win32Toolkit SOURCES test_Win32Toolkit_windows.cpp LIBS vcl vclwin32 LABELS win32)
  # The painted control and the save dialog over Win32, and lumivane-drive's
  # commands for a painted control tried on its window.
  lumivane_test(test_Win32PaintBox SOURCES test_Win32PaintBox_windows.cpp LIBS vcl vclwin32 LABELS win32)
  add_dependencies(test_Win32PaintBox lumivane-drive)
  file(RELATIVE_PATH _drive ${CMAKE_CURRENT_BINARY_DIR} ${PROJECT_BINARY_DIR}/lumivane-drive.exe)
  target_compile_definitions(test_Win32PaintBox PRIVATE LUMIVANE_DRIVE="${_drive}")
endif()

# The window under Wine against the Linux emulator tool on a COM port, driven
# from outside by lumivane-drive.
if(WIN32 AND CMAKE_CROSSCOMPILING_EMULATOR AND LUMIVANE_NATIVE_EMULATOR_TOOL)
  add_test(NAME WindowAgainstTool
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/window_against_tool.sh ${LUMIVANE_NATIVE_EMULATOR_TOOL}
            $<TARGET_FILE:lumivane> $<TARGET_FILE:lumivane-drive>)
  # lumivane-drive finds the window by its caption: one Lumivane window at a time.
  set_tests_properties(WindowAgainstTool PROPERTIES LABELS "win32;e2e" TIMEOUT 480 RESOURCE_LOCK lumivane_window)
endif()

# Lumivane Analyzer's window under Wine against the Linux emulator tool on a
# COM port, read from outside by lumivane-drive through its accessible parts.
if(WIN32 AND CMAKE_CROSSCOMPILING_EMULATOR AND LUMIVANE_NATIVE_EMULATOR_TOOL AND TARGET lumivane-analyzer)
  add_test(NAME AnalyzerAgainstTool
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/analyzer_against_tool.sh ${LUMIVANE_NATIVE_EMULATOR_TOOL}
            $<TARGET_FILE:lumivane-analyzer> $<TARGET_FILE:lumivane-drive>)
  set_tests_properties(AnalyzerAgainstTool PROPERTIES LABELS "win32;e2e" TIMEOUT 240 RESOURCE_LOCK lumivane_window)
endif()

# The window under Wine without an interface, driven from outside by
# lumivane-drive: a stored place off every screen, the end of the session.
if(WIN32 AND CMAKE_CROSSCOMPILING_EMULATOR)
  add_test(NAME WindowUnderWine
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/window_under_wine.sh $<TARGET_FILE:lumivane> $<TARGET_FILE:lumivane-drive>)
  set_tests_properties(WindowUnderWine PROPERTIES LABELS "win32;e2e" TIMEOUT 120 RESOURCE_LOCK lumivane_window)
endif()
