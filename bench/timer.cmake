# Tick lateness and CPU cost of the threaded periodic timer, beside a QTimer.
if(LUMIVANE_GUI)
  add_executable(timer_jitter timer_jitter.cpp)
  target_link_libraries(timer_jitter PRIVATE timer vcl Qt6::Widgets)
endif()
# Its tick lateness in a console loop beside a sleeping main thread: no
# toolkit, so it builds for Windows too.
add_executable(timer_jitter_console timer_jitter_console.cpp)
target_link_libraries(timer_jitter_console PRIVATE timer)
