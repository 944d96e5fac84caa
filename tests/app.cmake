# The window's tests need Qt; the command line and the settings file's place
# are plain C++.
if(LUMIVANE_GUI)
  # The main window against two emulated interfaces.
  lumivane_test(test_MainWindow
    SOURCES test_MainWindow.cpp support/GuiTestMain.cpp
    LIBS app commandline vcl_qt ftd2xx
    LABELS app)

  # Snapshot and monitor against the scripted device.
  lumivane_test(test_Views
    SOURCES test_Views.cpp support/GuiTestMain.cpp
    LIBS app vcl_qt fakeftd2xx
    LABELS app)

  # The program's code against the emulator tool through the serial backend.
  lumivane_test(test_EndToEnd
    SOURCES e2e/test_EndToEnd.cpp support/GuiTestMain.cpp
    LIBS app vcl_qt ftd2xx e2e_emulator_process
    LABELS e2e)

  # The window against the emulator tool on lines of every kind.
  lumivane_test(test_WindowOnLines
    SOURCES e2e/test_WindowOnLines.cpp support/GuiTestMain.cpp
    LIBS app vcl_qt ftd2xx e2e_emulator_process
    LABELS e2e)
endif()

# Where the stored place puts the window: plain geometry, built without the
# window too.
lumivane_test(test_WindowPlacement
  SOURCES test_WindowPlacement.cpp ${PROJECT_SOURCE_DIR}/frontend/WindowPlacement.cpp
  LIBS GTest::gtest_main
  LABELS app)

# The command line, plain C++: built without the window too.
lumivane_test(test_CommandLine
  SOURCES test_CommandLine.cpp ${PROJECT_SOURCE_DIR}/frontend/CommandLine.cpp
  LIBS lumivane_version GTest::gtest_main
  LABELS app)

# The settings file's place, chosen while the program runs.
lumivane_test(test_SettingsPlace
  SOURCES test_SettingsPlace.cpp
  LIBS settings GTest::gtest_main
  LABELS settings)
