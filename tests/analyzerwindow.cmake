# Lumivane Analyzer's window: its views as tables, without a window.
if(LUMIVANE_GUI OR WIN32)
  lumivane_test(test_AnalyzerViews
    SOURCES test_AnalyzerGridView.cpp test_AnalyzerStatusView.cpp test_AnalyzerScopeView.cpp
            test_AnalyzerPalette.cpp test_AnalyzerSentenceText.cpp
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

# The real program on an X display against the emulator tool, read over
# AT-SPI as a screen reader reads it; skipped where the build has no window.
if(NOT WIN32)
  if(LUMIVANE_GUI)
    set(_analyzer $<TARGET_FILE:lumivane-analyzer>)
  else()
    set(_analyzer "")
  endif()
  add_test(NAME AnalyzerOverAtspi
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/analyzer_over_atspi.sh "${_analyzer}"
            $<TARGET_FILE:lumivane-widget-emulator> ${PROJECT_SOURCE_DIR}/scripts/lib/flicker-scene)
  set_tests_properties(AnalyzerOverAtspi PROPERTIES LABELS "analyzer;e2e" TIMEOUT 180 SKIP_RETURN_CODE 77)
endif()
