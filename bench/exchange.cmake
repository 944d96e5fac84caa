if(LUMIVANE_GUI)
add_executable(exchange exchange.cpp)
target_link_libraries(exchange PRIVATE app ftd2xx)
endif()
