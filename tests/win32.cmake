# The toolkit's Win32 front end, under Wine with a display (scripts/windows
# runs the tests in a virtual X server).
if(WIN32)
  lumivane_test(test_Win32Frontend SOURCES test_Win32Frontend_windows.cpp LIBS vclwin32 GTest::gtest_main LABELS win32)
endif()
