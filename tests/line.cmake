# The DMX line's rules: the line watch the analyzer's status and
# lumivane-dump's warnings share.
lumivane_test(test_LineWatch
  SOURCES test_LineWatch.cpp
  LIBS line GTest::gtest_main
  LABELS line analyzer dump)
