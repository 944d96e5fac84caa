# Lumivane Analyzer's window: its views as tables, without a window.
if(LUMIVANE_GUI OR WIN32)
  lumivane_test(test_AnalyzerViews
    SOURCES test_AnalyzerGridView.cpp test_AnalyzerStatusView.cpp test_AnalyzerScopeView.cpp
            test_AnalyzerPalette.cpp
    LIBS analyzerview GTest::gtest_main
    LABELS analyzer)
endif()

# The window on Qt's offscreen platform against the emulator tool.
if(LUMIVANE_GUI)
  lumivane_test(test_AnalyzerWindow
    SOURCES e2e/test_AnalyzerWindow.cpp support/GuiTestMain.cpp
    LIBS analyzerwindow vcl_qt ftd2xx e2e_emulator_process
    LABELS analyzer e2e)
endif()
