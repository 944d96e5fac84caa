# The analyzer's model, without a window.
lumivane_test(test_AnalyzerScope
  SOURCES test_AnalyzerScope.cpp
  LIBS analyzer GTest::gtest_main
  LABELS analyzer)

lumivane_test(test_AnalyzerRecorder
  SOURCES test_AnalyzerRecorder.cpp
  LIBS analyzer GTest::gtest_main
  LABELS analyzer)
