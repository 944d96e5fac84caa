if(WIN32)
add_executable(win32_paint win32_paint.cpp)
target_link_libraries(win32_paint PRIVATE vcl vclwin32)
endif()
