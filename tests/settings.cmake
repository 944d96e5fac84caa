# Settings file reader/writer, integer conversion, file names, own path.
lumivane_test(test_IniFile
  SOURCES test_IniFile.cpp
  LIBS vclsys os GTest::gtest_main
  LABELS settings)

# The window's text type and the hand-over to the main thread, without Qt.
lumivane_test(test_UnicodeString SOURCES test_UnicodeString.cpp
  LIBS vclsys GTest::gtest_main LABELS text)
lumivane_test(test_Synchronize SOURCES test_Synchronize.cpp
  LIBS vclsys GTest::gtest_main LABELS timer)
