# Read by cpack for each package it makes: the installer takes the program
# with the installation's marker, the zip the portable program alone.
if(CPACK_GENERATOR STREQUAL "NSIS")
  string(REPLACE ";ALL;" ";installed;" CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_INSTALL_CMAKE_PROJECTS}")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-setup")
else()
  string(REPLACE ";ALL;" ";portable;" CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_INSTALL_CMAKE_PROJECTS}")
endif()
