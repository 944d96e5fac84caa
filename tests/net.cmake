# The receivers on loopback: frames with their senders, refusals counted,
# ArtPoll answered within its budget.
lumivane_test(test_NetReceivers
  SOURCES test_NetReceivers.cpp
  LIBS net GTest::gtest_main
  LABELS net)
