# Serves a pseudo-terminal: Linux only.
if(NOT WIN32)
# The emulator tool's replay rate of a looped one-frame recording, beside the
# tool's own counting frames at the same nominal rate.
add_executable(replay_rate replay_rate.cpp)
target_link_libraries(replay_rate PRIVATE frameparser)
target_compile_definitions(replay_rate PRIVATE LUMIVANE_EMULATOR_TOOL="$<TARGET_FILE:lumivane-widget-emulator>")
add_dependencies(replay_rate lumivane-widget-emulator)
endif()
