# The network unit, without sockets: the receivers' rules and merges as tables.
lumivane_test(test_NetSourceTable
  SOURCES test_NetSourceTable.cpp
  LIBS net GTest::gtest_main
  LABELS net)
lumivane_test(test_NetSacnUniverse
  SOURCES test_NetSacnUniverse.cpp
  LIBS net GTest::gtest_main
  LABELS net)
lumivane_test(test_NetArtNetUniverse
  SOURCES test_NetArtNetUniverse.cpp
  LIBS net GTest::gtest_main
  LABELS net)
