# The analyzer's model per frame, beside a plain copy of the slots.
add_executable(analyzer_model analyzer_model.cpp)
target_link_libraries(analyzer_model PRIVATE analyzer)

# The analyzer's hand-over of the newest frame to the main thread, beside a
# plain copy under a mutex.
add_executable(analyzer_handover analyzer_handover.cpp)
target_link_libraries(analyzer_handover PRIVATE analyzer)

# The analyzer's grid repaints per second on a 44 frames/s line, beside the
# main window's monitor refreshes per second on the same line. Over the
# toolkit: it builds for Windows too, where it reads the virtual interface;
# on Linux it starts the emulator tool as the tests do.
if(WIN32 OR (LUMIVANE_GUI AND TARGET e2e_emulator_process))
  add_executable(analyzer_repaints analyzer_repaints.cpp)
  target_link_libraries(analyzer_repaints PRIVATE analyzerwindow mainmonitor ftd2xx)
  if(NOT WIN32)
    target_link_libraries(analyzer_repaints PRIVATE e2e_emulator_process)
  endif()
endif()

# Linux: they play the interface on a pseudo-terminal of their own.
if(LUMIVANE_GUI AND NOT WIN32)
  # The main thread's CPU per frame in the analyzer's window, beside a plain
  # painted control painting the same 512 numbers.
  add_executable(analyzer_paint_cpu analyzer_paint_cpu.cpp)
  target_link_libraries(analyzer_paint_cpu PRIVATE analyzerwindow dumplatency ftd2xx)
  # Frame-to-screen latency of the grid, beside lumivane-dump's to its line.
  add_executable(analyzer_latency analyzer_latency.cpp)
  target_link_libraries(analyzer_latency PRIVATE analyzerwindow dumplatency ftd2xx)
endif()

# The analyzer's resident set over time at 44 frames/s, beside lumivane-dump's
# in the same run; both against the emulator tool, started as the tests do.
if(LUMIVANE_GUI AND NOT WIN32 AND TARGET e2e_emulator_process)
  add_executable(analyzer_memory analyzer_memory.cpp)
  target_link_libraries(analyzer_memory PRIVATE dumplatency e2e_emulator_process)
  target_compile_definitions(analyzer_memory PRIVATE LUMIVANE_ANALYZER_TOOL="$<TARGET_FILE:lumivane-analyzer>")
  add_dependencies(analyzer_memory lumivane-analyzer)
endif()
