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
lumivane_test(test_UniverseAddress
  SOURCES test_UniverseAddress.cpp
  LIBS net GTest::gtest_main
  LABELS net)
# A decoder nobody here wrote reads our packets (tshark, from Debian).
if(NOT WIN32)
  lumivane_test(test_NetPacketsUnderTshark
    SOURCES test_NetPacketsUnderTshark.cpp
    LIBS net GTest::gtest_main
    LABELS net peer)
endif()
# What a sender puts on the network per universe, and the CID it keeps.
lumivane_test(test_NetStreams
  SOURCES test_NetStreams.cpp
  LIBS net GTest::gtest_main
  LABELS net)
# The network unit and the UDP sockets under it.
lumivane_test(test_UdpSocket SOURCES test_UdpSocket.cpp
  LIBS os GTest::gtest_main LABELS net)
# Multicast and broadcast only inside a network namespace the test makes.
if(NOT WIN32)
  lumivane_test(test_UdpMulticast_linux SOURCES test_UdpMulticast_linux.cpp
    LIBS os GTest::gtest_main LABELS net)
endif()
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
# The receivers on loopback: frames with their senders, refusals counted,
# ArtPoll answered within its budget.
lumivane_test(test_NetReceivers
  SOURCES test_NetReceivers.cpp
  LIBS net GTest::gtest_main
  LABELS net)
# lumivane-dump reading what the npm package sacn sends (tests/peers).
if(NOT WIN32)
  add_test(NAME DumpReadsTheSacnPeer
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/dump_from_sacn_peer.sh $<TARGET_FILE:lumivane-dump>
      ${CMAKE_CURRENT_SOURCE_DIR}/peers/sacn_peer.js)
  set_tests_properties(DumpReadsTheSacnPeer PROPERTIES LABELS "net;dump;e2e" TIMEOUT 120
    SKIP_RETURN_CODE 77 ENVIRONMENT "LUMIVANE_PEERS=${PROJECT_BINARY_DIR}/peers")
endif()
# An sACN universe read through its multicast group, inside a network
# namespace the test makes: the group joined, sources merged by priority.
if(NOT WIN32)
  lumivane_test(test_NetMulticast_linux SOURCES test_NetMulticast_linux.cpp
    LIBS framesource GTest::gtest_main LABELS net)
endif()
# The forwarder, with a fake datagram output.
lumivane_test(test_NetForwarder
  SOURCES test_NetForwarder.cpp
  LIBS net GTest::gtest_main
  LABELS net)

# lumivane-dump as a bridge: its options and the CID it keeps.
lumivane_test(test_DumpBridge
  SOURCES test_DumpBridge.cpp
  LIBS dump GTest::gtest_main
  LABELS net)

# lumivane-dump bridging the emulator tool's line to sockets on loopback and
# to the npm package sacn (LUMIVANE_PEERS); multicast and broadcast only in a
# network namespace of the test's own: Linux only.
if(NOT WIN32)
  lumivane_test(test_DumpForward
    SOURCES test_DumpForward.cpp
    LIBS dump e2e_emulator_process GTest::gtest_main
    LABELS net dump e2e
    ENVIRONMENT LUMIVANE_PEERS=${PROJECT_BINARY_DIR}/peers)
  target_compile_definitions(test_DumpForward PRIVATE
    LUMIVANE_DUMP_TOOL="$<TARGET_FILE:lumivane-dump>"
    LUMIVANE_SACN_PEER="${CMAKE_CURRENT_SOURCE_DIR}/peers/sacn_peer.js")
  add_dependencies(test_DumpForward lumivane-dump)
endif()

# lumivane-dump reading an sACN universe that senders of the test's own send
# to on loopback: the senders its lines name.
if(NOT WIN32)
  lumivane_test(test_DumpNetwork
    SOURCES test_DumpNetwork.cpp
    LIBS dump emulator GTest::gtest_main
    LABELS net dump)
endif()
