# Serves a pseudo-terminal: Linux only.
if(NOT WIN32)
# Plays the interface on a pseudo-terminal and times lumivane-dump's line per
# frame; shared with the analyzer's latency benchmark.
add_library(dumplatency STATIC DumpLatency.cpp)
target_link_libraries(dumplatency PUBLIC frameparser)
target_compile_definitions(dumplatency PRIVATE LUMIVANE_DUMP_TOOL="$<TARGET_FILE:lumivane-dump>")
add_dependencies(dumplatency lumivane-dump)

# lumivane-dump's latency per frame and CPU time, beside a bare read of the
# same pseudo-terminal.
add_executable(dump_latency dump_latency.cpp)
target_link_libraries(dump_latency PRIVATE dumplatency)
endif()
