# The periodic timer: the system timer and wake event, and the component with
# its hand-over to the main thread. All of them also run under ThreadSanitizer.
lumivane_test(test_PeriodicTimer SOURCES test_PeriodicTimer.cpp
  LIBS os GTest::gtest_main LABELS timer)
lumivane_test(test_ZentTimerConsole SOURCES test_ZentTimerConsole.cpp
  LIBS timer GTest::gtest_main LABELS timer)
# The component's tests run its ticks inside Qt's loops and modal dialogs.
if(LUMIVANE_GUI)
  lumivane_test(test_ZentTimer SOURCES test_ZentTimer.cpp support/GuiTestMain.cpp
    LIBS timer vcl_qt LABELS timer)
endif()

# The seven priority levels as the system's levels.
if(WIN32)
  lumivane_test(test_ThreadPriority_windows SOURCES test_ThreadPriority_windows.cpp
    LIBS os GTest::gtest_main LABELS timer)
endif()
