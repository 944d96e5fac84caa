# lumivane-dump: its pieces, and whole runs against the emulator tool.
lumivane_test(test_DumpUnits
  SOURCES test_DumpUnits.cpp
  LIBS dump GTest::gtest_main
  LABELS dump)

# Which interface a --device name opens.
lumivane_test(test_LineInterface
  SOURCES test_LineInterface.cpp
  LIBS dump GTest::gtest_main
  LABELS dump)

# Whole runs in this process over a scripted interface and the emulated one.
lumivane_test(test_DumpRun
  SOURCES test_DumpRun.cpp support/OutputWithoutReader.cpp
  LIBS dump GTest::gtest_main
  LABELS dump)

# The writer thread's hand-over on a pipe: Linux only; also run under
# ThreadSanitizer.
if(NOT WIN32)
  lumivane_test(test_DumpWriter
    SOURCES test_DumpWriter.cpp
    LIBS dump GTest::gtest_main
    LABELS dump threads)
endif()

# The runs serve the interface from the emulator tool on a pseudo-terminal:
# Linux only. Also run under ThreadSanitizer: the dump reads on its main
# thread, writes on another, and takes stop signals on either.
if(NOT WIN32)
  lumivane_test(test_Dump
    SOURCES test_Dump.cpp
    LIBS dump e2e_emulator_process GTest::gtest_main
    LABELS dump e2e threads)
  target_compile_definitions(test_Dump PRIVATE LUMIVANE_DUMP_TOOL="$<TARGET_FILE:lumivane-dump>")
  add_dependencies(test_Dump lumivane-dump)
endif()

# RDM read off the line by the dump, against the emulator tool: Linux only.
if(NOT WIN32)
  lumivane_test(test_DumpRdm
    SOURCES test_DumpRdm.cpp
    LIBS dump rdm e2e_emulator_process GTest::gtest_main
    LABELS dump e2e)
endif()

# Windows: the program itself under Wine, against the emulated interface
# (its runs against a port are the Linux tests above).
if(WIN32)
  add_test(NAME DumpVersion COMMAND lumivane-dump --version)
  set_tests_properties(DumpVersion PROPERTIES LABELS dump TIMEOUT 60
    PASS_REGULAR_EXPRESSION "^lumivane-dump ${PROJECT_VERSION}\r?\n$")
  add_test(NAME DumpTwoFramesOfTheEmulatedInterface COMMAND lumivane-dump --device virtual --count 2 --channels 1-3)
  set_tests_properties(DumpTwoFramesOfTheEmulatedInterface PROPERTIES LABELS dump TIMEOUT 60
    PASS_REGULAR_EXPRESSION "^[0-9]+\\.[0-9]+ 00 512 1=00 2=01 3=02\r?\n[0-9]+\\.[0-9]+ 00 512 1=01 2=02 3=03\r?\n")
  # A COM port named on the command line, against the Linux emulator tool.
  if(CMAKE_CROSSCOMPILING_EMULATOR AND LUMIVANE_NATIVE_EMULATOR_TOOL)
    add_test(NAME DumpByComPortName
      COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/dump_com_port_under_wine.sh
        ${LUMIVANE_NATIVE_EMULATOR_TOOL} $<TARGET_FILE:lumivane-dump>)
    set_tests_properties(DumpByComPortName PROPERTIES LABELS "dump;e2e" TIMEOUT 120)
  endif()
  # A reader that has gone (| head -1) stops the dump quietly.
  add_test(NAME DumpIntoHeadStopsQuietly
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/dump_into_head_under_wine.sh $<TARGET_FILE:lumivane-dump>)
  set_tests_properties(DumpIntoHeadStopsQuietly PROPERTIES LABELS dump TIMEOUT 60)
endif()

# Windows: the stop handler of a console event, in the test and in the dump.
if(WIN32)
  lumivane_test(test_StopSignal_windows
    SOURCES test_StopSignal_windows.cpp
    LIBS os GTest::gtest_main
    LABELS dump)
  add_dependencies(test_StopSignal_windows lumivane-dump)
endif()
