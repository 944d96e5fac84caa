# Serves a pseudo-terminal: Linux only.
if(NOT WIN32)
# lumivane-dump's latency per frame and CPU time, beside a bare read of the
# same pseudo-terminal.
add_executable(dump_latency dump_latency.cpp)
target_link_libraries(dump_latency PRIVATE frameparser)
target_compile_definitions(dump_latency PRIVATE LUMIVANE_DUMP_TOOL="$<TARGET_FILE:lumivane-dump>")
add_dependencies(dump_latency lumivane-dump)
endif()
