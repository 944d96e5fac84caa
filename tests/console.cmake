# The console front end, built where the window is not.
if(NOT LUMIVANE_GUI)
  lumivane_test(test_Console
    SOURCES test_Console.cpp
    LIBS console ftd2xx os lumivane_version GTest::gtest_main
    LABELS console)

  # The program itself (under Wine in the Windows build).
  add_test(NAME ConsoleVersion COMMAND ${LUMIVANE_CONSOLE_EXE} --version)
  set_tests_properties(ConsoleVersion PROPERTIES LABELS console TIMEOUT 60
    PASS_REGULAR_EXPRESSION "^Lumivane ${PROJECT_VERSION}\r?\n$")

  # Against the emulator tool on a pseudo-terminal: on Linux by its path, on
  # Windows through a COM port of the Wine prefix.
  if(WIN32)
    set(_console_tool "${LUMIVANE_NATIVE_EMULATOR_TOOL}")
  else()
    set(_console_tool $<TARGET_FILE:lumivane-widget-emulator>)
  endif()
  if(NOT WIN32 OR (CMAKE_CROSSCOMPILING_EMULATOR AND LUMIVANE_NATIVE_EMULATOR_TOOL))
    add_test(NAME ConsoleAgainstTool
      COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/console_against_tool.sh ${_console_tool} $<TARGET_FILE:${LUMIVANE_CONSOLE_EXE}>)
    set_tests_properties(ConsoleAgainstTool PROPERTIES LABELS "console;e2e" TIMEOUT 120)
  endif()
endif()
