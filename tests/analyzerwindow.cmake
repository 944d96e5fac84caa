# Lumivane Analyzer's window: its views as tables, without a window.
if(LUMIVANE_GUI OR WIN32)
  lumivane_test(test_AnalyzerViews
    SOURCES test_AnalyzerGridView.cpp test_AnalyzerStatusView.cpp test_AnalyzerScopeView.cpp
            test_AnalyzerPalette.cpp
    LIBS analyzerview GTest::gtest_main
    LABELS analyzer)
endif()
