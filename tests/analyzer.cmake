# Lumivane Analyzer's model, without a window.
lumivane_test(test_AnalyzerChangeTracker
  SOURCES test_AnalyzerChangeTracker.cpp
  LIBS analyzer GTest::gtest_main
  LABELS analyzer)

lumivane_test(test_AnalyzerLineFigures
  SOURCES test_AnalyzerLineFigures.cpp
  LIBS analyzer GTest::gtest_main
  LABELS analyzer)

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

lumivane_test(test_AnalyzerScope
  SOURCES test_AnalyzerScope.cpp
  LIBS analyzer GTest::gtest_main
  LABELS analyzer)

# Its recordings are read back by the replay's reader. Its writer thread
# and hand-over are also run under ThreadSanitizer.
lumivane_test(test_AnalyzerRecorder
  SOURCES test_AnalyzerRecorder.cpp
  LIBS analyzer emulator GTest::gtest_main
  LABELS analyzer threads)
