# Tick lateness and CPU cost of the threaded periodic timer, beside a QTimer.
add_executable(timer_jitter timer_jitter.cpp)
target_link_libraries(timer_jitter PRIVATE timer vcl Qt6::Widgets)
