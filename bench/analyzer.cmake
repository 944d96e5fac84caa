# The analyzer's model per frame, beside a plain copy of the slots.
add_executable(analyzer_model analyzer_model.cpp)
target_link_libraries(analyzer_model PRIVATE analyzer)
