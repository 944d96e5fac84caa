# The version number lives in project() only. Code takes it from the target
# lumivane_version: LUMIVANE_VERSION ("1.2.3", for --version) and
# LUMIVANE_FILE_VERSION ("1.2.3.0", the toolkit's four-part version text).
# cmake/Packaging.cmake puts it into the manual page and the Debian changelog.
set(_tweak ${PROJECT_VERSION_TWEAK})
if("${_tweak}" STREQUAL "")
  set(_tweak 0)
endif()
set(_patch ${PROJECT_VERSION_PATCH})
if("${_patch}" STREQUAL "")
  set(_patch 0)
endif()
set(LUMIVANE_FILE_VERSION
  "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${_patch}.${_tweak}")

add_library(lumivane_version INTERFACE)
target_compile_definitions(lumivane_version INTERFACE
  LUMIVANE_VERSION="${PROJECT_VERSION}" LUMIVANE_FILE_VERSION="${LUMIVANE_FILE_VERSION}")
