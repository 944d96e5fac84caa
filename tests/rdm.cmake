# RDM read off the line (rdm/): messages, discovery replies, names,
# parameter data.
lumivane_test(test_Rdm SOURCES test_Rdm.cpp test_RdmParameterData.cpp test_RdmText.cpp
  LIBS rdm GTest::gtest_main LABELS rdm)
