# Settings file reader/writer, integer conversion, file names, own path.
lumivane_test(test_IniFile
  SOURCES test_IniFile.cpp
  LIBS vclsys os GTest::gtest_main
  LABELS settings)
