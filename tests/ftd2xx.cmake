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

if(NOT WIN32)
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
endif()

if(WIN32)
  # The maker's driver library stood in for by our own ftd2xx.dll, found
  # beside the test in a folder of their own; every other test, the fallback
  # test among them, runs without it.
  add_library(ftd2xx_double SHARED fakes/Ftd2xxDouble.cpp)
  set_target_properties(ftd2xx_double PROPERTIES OUTPUT_NAME ftd2xx PREFIX ""
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/library)
  lumivane_test(test_ftd2xx_windows
    SOURCES test_ftd2xx_windows.cpp
    LIBS ftd2xx GTest::gtest_main
    LABELS ftd2xx
    ENV LUMIVANE_DEVICES=)
  set_target_properties(test_ftd2xx_windows PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/library)
  add_dependencies(test_ftd2xx_windows ftd2xx_double)

  lumivane_test(test_ftd2xx_nolibrary
    SOURCES test_ftd2xx_nolibrary.cpp
    LIBS ftd2xx GTest::gtest_main
    LABELS ftd2xx
    ENV LUMIVANE_DEVICES=)
endif()

# The FT_* calls on Windows against the Linux emulator tool behind a COM port
# of the Wine prefix; needs that tool built natively (scripts/windows does).
set(LUMIVANE_NATIVE_EMULATOR_TOOL "" CACHE FILEPATH "The Linux emulator tool, for the COM port test under Wine")
if(WIN32 AND CMAKE_CROSSCOMPILING_EMULATOR AND LUMIVANE_NATIVE_EMULATOR_TOOL)
  add_executable(test_ComPort_windows e2e/test_ComPort_windows.cpp)
  target_include_directories(test_ComPort_windows PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(test_ComPort_windows PRIVATE ftd2xx GTest::gtest GTest::gtest_main)
  add_test(NAME ComPortUnderWine
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/com_port_under_wine.sh
      ${LUMIVANE_NATIVE_EMULATOR_TOOL} $<TARGET_FILE:test_ComPort_windows>)
  set_tests_properties(ComPortUnderWine PROPERTIES LABELS "ftd2xx;e2e" TIMEOUT 120 RESOURCE_LOCK wine_com_port)
endif()
