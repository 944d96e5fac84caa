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
