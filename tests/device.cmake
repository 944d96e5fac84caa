# A scripted stand-in for the FT_* calls; tests link it instead of ftd2xx.
# Object files, so the calls are found whatever the link order of the layers.
add_library(fakeftd2xx OBJECT fakes/FakeFtd2xx.cpp)
target_include_directories(fakeftd2xx PUBLIC ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})

# Device access layer over the fake.
lumivane_test(test_D2XXUnit
  SOURCES test_D2XXUnit.cpp
  LIBS device fakeftd2xx GTest::gtest_main
  LABELS device)
