# Recordings of lumivane-dump played back by the interface model and the tool.
lumivane_test(test_Replay
  SOURCES test_Replay.cpp
  LIBS dump emulator e2e_emulator_process GTest::gtest_main
  LABELS emulator e2e)
