# Call lateness of the system periodic timer beside a sleeping thread (and on
# Windows the multimedia timer); no toolkit, so it builds for Windows too.
add_executable(periodic_jitter periodic_jitter.cpp)
target_link_libraries(periodic_jitter PRIVATE os)
