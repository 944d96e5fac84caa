# Measured against Qt: built with the Qt window only.
if(LUMIVANE_GUI)
add_executable(startup_listing startup_listing.cpp)
target_link_libraries(startup_listing PRIVATE app vcl_qt ftd2xx)
endif()
