# The emulator tool's replay rate of a looped one-frame recording, beside the
# tool's own counting frames at the same nominal rate. It starts the tool as
# the tests do: Linux only (a pseudo-terminal), and only where the tests are
# built.
if(NOT WIN32 AND TARGET e2e_emulator_process)
  add_executable(replay_rate replay_rate.cpp)
  target_link_libraries(replay_rate PRIVATE frameparser e2e_emulator_process)
endif()
