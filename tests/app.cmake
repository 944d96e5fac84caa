# The main window against two emulated interfaces.
lumivane_test(test_MainWindow
  SOURCES test_MainWindow.cpp support/GuiTestMain.cpp
  LIBS app ftd2xx
  ENV LUMIVANE_DEVICES=virtual:2)

# The widget protocol against the scripted device.
lumivane_test(test_USBDMXPro
  SOURCES test_USBDMXPro.cpp support/GuiTestMain.cpp
  LIBS app fakeftd2xx)

# Snapshot and monitor against the scripted device.
lumivane_test(test_Views
  SOURCES test_Views.cpp support/GuiTestMain.cpp
  LIBS app fakeftd2xx)
