# The main window's channel monitor as the benchmarks set it up; over the
# toolkit, so it builds wherever the window does.
if(LUMIVANE_GUI OR WIN32)
  add_library(mainmonitor STATIC MainMonitor.cpp)
  target_link_libraries(mainmonitor PUBLIC app)
endif()
if(LUMIVANE_GUI)
add_executable(monitor_tick monitor_tick.cpp)
target_link_libraries(monitor_tick PRIVATE mainmonitor vcl_qt ftd2xx)
endif()
