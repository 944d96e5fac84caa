# Lumivane Analyzer's model, without a window.
lumivane_test(test_AnalyzerChangeTracker
  SOURCES test_AnalyzerChangeTracker.cpp
  LIBS analyzer GTest::gtest_main
  LABELS analyzer)

lumivane_test(test_AnalyzerLineFigures
  SOURCES test_AnalyzerLineFigures.cpp
  LIBS analyzer GTest::gtest_main
  LABELS analyzer)

# The source reader on its worker thread and the wake of the main thread
# when frames came; also run under ThreadSanitizer.
lumivane_test(test_AnalyzerFrameWake
  SOURCES test_AnalyzerFrameWake.cpp
  LIBS analyzer GTest::gtest_main
  LABELS analyzer threads)
lumivane_test(test_AnalyzerSourceReader
  SOURCES test_AnalyzerSourceReader.cpp
  LIBS analyzer GTest::gtest_main
  LABELS analyzer threads)

lumivane_test(test_AnalyzerScope
  SOURCES test_AnalyzerScope.cpp
  LIBS analyzer GTest::gtest_main
  LABELS analyzer)

# Its recordings are read back by the recordings' reader. Its writer thread
# and hand-over are also run under ThreadSanitizer.
lumivane_test(test_AnalyzerRecorder
  SOURCES test_AnalyzerRecorder.cpp
  LIBS analyzer GTest::gtest_main
  LABELS analyzer threads)
