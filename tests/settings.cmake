# Settings file reader/writer, integer conversion, file names, own path; the
# file system's own cases of each system beside them.
if(WIN32)
  set(_ini_os_tests test_IniFile_windows.cpp)
else()
  set(_ini_os_tests test_IniFile_linux.cpp)
endif()
lumivane_test(test_IniFile
  SOURCES test_IniFile.cpp ${_ini_os_tests}
  LIBS vclsys os GTest::gtest_main
  LABELS settings)
