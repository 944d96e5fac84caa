# The network unit: the sACN and Art-Net packets over bytes, the texts that
# name a network universe.
lumivane_test(test_NetSacnPacket
  SOURCES test_NetSacnPacket.cpp
  LIBS net GTest::gtest_main
  LABELS net)
lumivane_test(test_NetArtNetPacket
  SOURCES test_NetArtNetPacket.cpp
  LIBS net GTest::gtest_main
  LABELS net)
lumivane_test(test_NetSpec
  SOURCES test_NetSpec.cpp
  LIBS net GTest::gtest_main
  LABELS net)
