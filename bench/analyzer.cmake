# The analyzer's model per frame, beside a plain copy of the slots.
add_executable(analyzer_model analyzer_model.cpp)
target_link_libraries(analyzer_model PRIVATE analyzer)

# The analyzer's hand-over of the newest frame to the main thread, beside a
# plain copy under a mutex.
add_executable(analyzer_handover analyzer_handover.cpp)
target_link_libraries(analyzer_handover PRIVATE analyzer)
