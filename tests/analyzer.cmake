# Lumivane Analyzer's model, without a window.

# The line reader on its worker thread and the hand-over of the newest frame
# to the main thread; also run under ThreadSanitizer.
lumivane_test(test_AnalyzerLatestFrame
  SOURCES test_AnalyzerLatestFrame.cpp
  LIBS analyzer GTest::gtest_main
  LABELS analyzer threads)
lumivane_test(test_AnalyzerLineReader
  SOURCES test_AnalyzerLineReader.cpp
  LIBS analyzer GTest::gtest_main
  LABELS analyzer threads)
