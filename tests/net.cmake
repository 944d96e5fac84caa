# The network unit and the UDP sockets under it.
lumivane_test(test_UdpSocket SOURCES test_UdpSocket.cpp
  LIBS os GTest::gtest_main LABELS net)
# Multicast and broadcast only inside a network namespace the test makes.
if(NOT WIN32)
  lumivane_test(test_UdpMulticast_linux SOURCES test_UdpMulticast_linux.cpp
    LIBS os GTest::gtest_main LABELS net)
endif()
