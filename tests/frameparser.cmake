# Messages taken from the interface's byte stream.
lumivane_test(test_FrameParser
  SOURCES test_FrameParser.cpp
  LIBS frameparser GTest::gtest_main
  LABELS protocol)
