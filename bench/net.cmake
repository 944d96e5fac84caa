# A receiver's rules and merge per sACN or Art-Net packet, beside a plain copy
# of the slots.
add_executable(net_merge net_merge.cpp)
target_link_libraries(net_merge PRIVATE net)
