# Settings file reader/writer, integer conversion, file names, own path; the
# file system's own cases of each system beside them.
if(WIN32)
  set(_ini_os_tests test_IniFile_windows.cpp)
  set(_text_os_tests test_CodePage_windows.cpp)
else()
  set(_ini_os_tests test_IniFile_linux.cpp)
  set(_text_os_tests test_CodePage_linux.cpp)
endif()
lumivane_test(test_IniFile
  SOURCES test_IniFile.cpp ${_ini_os_tests}
  LIBS base os GTest::gtest_main
  LABELS settings)

# The window's text type and the hand-over to the main thread, without Qt.
lumivane_test(test_UnicodeString SOURCES test_UnicodeString.cpp ${_text_os_tests}
  LIBS base GTest::gtest_main LABELS text)
lumivane_test(test_Synchronize SOURCES test_Synchronize.cpp
  LIBS base GTest::gtest_main LABELS timer)
