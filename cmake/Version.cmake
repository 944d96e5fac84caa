# The version number lives in project() only; everything else is made from it.
# Code takes it from the target lumivane_version: LUMIVANE_VERSION ("1.2.3",
# for --version) and LUMIVANE_FILE_VERSION ("1.2.3.0", the toolkit's
# four-part version text). The manual pages and the Debian changelog
# (@PROJECT_VERSION@, configured here and by cmake/Packaging.cmake), the
# Windows version resource and manifest (cmake/WindowsResources.cmake:
# LUMIVANE_FILE_VERSION and LUMIVANE_FILE_VERSION_COMMAS "1,2,3,0") and the
# package names take it from the variables set here. tests/version_check.sh
# checks that no source spells a version of its own.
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
string(REPLACE "." "," LUMIVANE_FILE_VERSION_COMMAS "${LUMIVANE_FILE_VERSION}")

# The manual pages, in every build: the version check reads them.
foreach(_page lumivane.1 lumivane-dump.1 lumivane-analyzer.1)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/${_page} ${PROJECT_BINARY_DIR}/${_page} @ONLY)
endforeach()

add_library(lumivane_version INTERFACE)
target_compile_definitions(lumivane_version INTERFACE
  LUMIVANE_VERSION="${PROJECT_VERSION}" LUMIVANE_FILE_VERSION="${LUMIVANE_FILE_VERSION}")
