# cmake -DCONFIG=<CPackConfig.cmake> -DFIELD=<variable> -DPACKAGE=<name> -P package_field_names.cmake
# Fails unless the package list in FIELD names PACKAGE (with or without a
# version), as in "libfoo (>= 1.0), qt6-qpa-plugins".
include(${CONFIG})
string(REPLACE "," ";" _entries "${${FIELD}}")
foreach(_entry IN LISTS _entries)
  string(REGEX REPLACE "^ *([^ (]+).*$" "\\1" _name "${_entry}")
  if(_name STREQUAL PACKAGE)
    return()
  endif()
endforeach()
message(FATAL_ERROR "${FIELD} is \"${${FIELD}}\": it does not name ${PACKAGE}")
