# Start-up CPU to the first paint, the window beside a plain Qt window with the
# same controls; each measured in fresh processes.
# Measured against Qt: built with the Qt window only.
if(LUMIVANE_GUI)
add_executable(startup_cpu startup_cpu.cpp)
target_link_libraries(startup_cpu PRIVATE app vcl_qt ftd2xx)
endif()
