# Lumivane Analyzer's model, without a window.
lumivane_test(test_AnalyzerChangeTracker
  SOURCES test_AnalyzerChangeTracker.cpp
  LIBS analyzer GTest::gtest_main
  LABELS analyzer)
