# cmake -DTARGET=<name> -DLIBS=<its link libraries, ;-separated> -DFORBIDDEN=<names> -P link_list_lacks.cmake
# Fails when the target links one of the forbidden libraries itself.
cmake_minimum_required(VERSION 3.25)
foreach(_lib IN LISTS FORBIDDEN)
  if(_lib IN_LIST LIBS)
    message(FATAL_ERROR "${TARGET} links ${_lib} (it links: ${LIBS})")
  endif()
endforeach()
