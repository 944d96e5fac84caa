# Lumivane Analyzer's model, without a window.
lumivane_test(test_AnalyzerChangeTracker
  SOURCES test_AnalyzerChangeTracker.cpp
  LIBS analyzer GTest::gtest_main
  LABELS analyzer)

lumivane_test(test_AnalyzerLineFigures
  SOURCES test_AnalyzerLineFigures.cpp
  LIBS analyzer GTest::gtest_main
  LABELS analyzer)

# The line watch the analyzer's status and lumivane-dump's warnings share.
lumivane_test(test_AnalyzerLineWatch
  SOURCES test_AnalyzerLineWatch.cpp
  LIBS analyzer GTest::gtest_main
  LABELS analyzer dump)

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

lumivane_test(test_AnalyzerRecorder
  SOURCES test_AnalyzerRecorder.cpp
  LIBS analyzer GTest::gtest_main
  LABELS analyzer)
