# The interface protocol against the scripted device and a recording view.
lumivane_test(test_USBDMXPro
  SOURCES test_USBDMXPro.cpp
  LIBS windowprotocol fakeftd2xx GTest::gtest_main
  LABELS protocol)
