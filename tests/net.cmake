# The network unit: what a sender sends per universe and when, and the
# forwarder that sends a line's frames to its targets.
lumivane_test(test_NetStreams
  SOURCES test_NetStreams.cpp
  LIBS net GTest::gtest_main
  LABELS net)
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
