# The plain text helpers of text/, under every library.
lumivane_test(test_HexDigit SOURCES test_HexDigit.cpp
  LIBS text GTest::gtest_main LABELS text)
lumivane_test(test_PrintableText SOURCES test_PrintableText.cpp
  LIBS text GTest::gtest_main LABELS text)
