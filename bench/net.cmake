# A receiver's rules and merge per sACN or Art-Net packet, beside a plain copy
# of the slots.
add_executable(net_merge net_merge.cpp)
target_link_libraries(net_merge PRIVATE net)

# 64 sACN universes received at 44 packets/s each on loopback: packets lost,
# and the receivers' CPU per packet beside a bare receive loop.
if(NOT WIN32)
  add_executable(net_receive net_receive.cpp)
  target_include_directories(net_receive PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(net_receive PRIVATE net os Threads::Threads)
endif()

# A receiver's look at the sockets on its port, beside an empty receive.
if(NOT WIN32)
  add_executable(net_port_look net_port_look.cpp)
  target_include_directories(net_port_look PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(net_port_look PRIVATE net os)
endif()
