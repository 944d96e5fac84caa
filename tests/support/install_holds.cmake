# cmake -DBUILD=<build folder> -DPREFIX=<empty folder> -DFILES=<paths under it> -P install_holds.cmake
# Installs the build into PREFIX, as cpack does before it packs, and fails
# unless each of FILES is there.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
  OUTPUT_QUIET RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "cmake --install ${BUILD} failed: ${_result}")
endif()
foreach(_file IN LISTS FILES)
  if(NOT EXISTS ${PREFIX}/${_file})
    message(FATAL_ERROR "the installation holds no ${_file}")
  endif()
endforeach()
