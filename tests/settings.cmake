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

# The settings file's place, built once for each choice.
lumivane_test(test_SettingsBeside
  SOURCES test_SettingsPlace.cpp ${PROJECT_SOURCE_DIR}/app/Settings.cpp
  LIBS vclsys os GTest::gtest_main)
lumivane_test(test_SettingsInConfigFolder
  SOURCES test_SettingsPlace.cpp ${PROJECT_SOURCE_DIR}/app/Settings.cpp
  LIBS vclsys os GTest::gtest_main)
target_compile_definitions(test_SettingsInConfigFolder PRIVATE LUMIVANE_SETTINGS_IN_CONFIG_FOLDER)
