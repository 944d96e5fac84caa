if(LUMIVANE_GUI)
add_executable(monitor_tick monitor_tick.cpp)
target_link_libraries(monitor_tick PRIVATE app vcl_qt ftd2xx)
endif()
