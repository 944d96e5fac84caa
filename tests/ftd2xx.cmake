# The interface model, the FT_* calls over both backends, and the serial
# backend against the emulator tool on a pseudo-terminal.
lumivane_test(test_WidgetEmulator
  SOURCES test_WidgetEmulator.cpp
  LIBS emulator GTest::gtest_main
  LABELS emulator)

lumivane_test(test_ftd2xx
  SOURCES test_ftd2xx.cpp
  LIBS ftd2xx GTest::gtest_main
  LABELS ftd2xx)

# Starts the built emulator tool as a child process (tests/e2e/EmulatorProcess.h).
# The tool's path is built in, so tests need no environment to find it;
# LUMIVANE_BUILD_DIR, where set in the environment, names another build's tool.
add_library(e2e_emulator_process STATIC e2e/EmulatorProcess.cpp)
target_include_directories(e2e_emulator_process PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(e2e_emulator_process PRIVATE
  LUMIVANE_EMULATOR_TOOL="$<TARGET_FILE:lumivane-widget-emulator>")
add_dependencies(e2e_emulator_process lumivane-widget-emulator)

lumivane_test(test_ftd2xx_serial
  SOURCES test_ftd2xx_serial.cpp
  LIBS ftd2xx e2e_emulator_process GTest::gtest_main
  LABELS ftd2xx)
