if(LUMIVANE_GUI)
  # Start-up CPU to the first paint, the window beside a plain Qt window with the
  # same controls; each measured in fresh processes.
  add_executable(startup_cpu startup_cpu.cpp)
  target_link_libraries(startup_cpu PRIVATE app vcl_qt ftd2xx)
endif()
