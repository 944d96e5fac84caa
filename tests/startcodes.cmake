# The frames of other start codes (startcodes/): names, text and test packets.
lumivane_test(test_StartCodes SOURCES test_StartCodes.cpp
  LIBS startcodes GTest::gtest_main LABELS startcodes)
