# Recordings of lumivane-dump played back by the interface model and the tool.
# Round trips run the emulator tool on a pseudo-terminal: Linux only.
if(NOT WIN32)
  lumivane_test(test_Replay
    SOURCES test_Replay.cpp
    LIBS dump emulator e2e_emulator_process GTest::gtest_main
    LABELS emulator e2e)
endif()
