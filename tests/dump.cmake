# lumivane-dump: its pieces, and whole runs against the emulator tool.
lumivane_test(test_DumpUnits
  SOURCES test_DumpUnits.cpp
  LIBS dump GTest::gtest_main
  LABELS dump)

# The runs serve the interface from the emulator tool on a pseudo-terminal:
# Linux only.
if(NOT WIN32)
  lumivane_test(test_Dump
    SOURCES test_Dump.cpp
    LIBS dump e2e_emulator_process GTest::gtest_main
    LABELS dump e2e)
  target_compile_definitions(test_Dump PRIVATE LUMIVANE_DUMP_TOOL="$<TARGET_FILE:lumivane-dump>")
  add_dependencies(test_Dump lumivane-dump)
endif()
