# lumivane-dump: its pieces, and whole runs against the emulator tool.
lumivane_test(test_DumpUnits
  SOURCES test_DumpUnits.cpp
  LIBS dump GTest::gtest_main
  LABELS dump)
