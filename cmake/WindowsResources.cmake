# The Windows program's resources: a multi-size icon made from the project's
# images at build time (icotool), the manifest and the version resource.
#
#   lumivane_windows_resources(<target>)
find_program(LUMIVANE_ICOTOOL icotool REQUIRED)

set(_res ${PROJECT_SOURCE_DIR}/resources)
set(_out ${PROJECT_BINARY_DIR}/resources)
set(LUMIVANE_ICO ${_out}/lumivane.ico)
set(LUMIVANE_MANIFEST ${_out}/lumivane.manifest)

file(GLOB _pngs CONFIGURE_DEPENDS ${_res}/*.png)
add_custom_command(OUTPUT ${LUMIVANE_ICO}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_out}
  COMMAND ${LUMIVANE_ICOTOOL} -c -o ${LUMIVANE_ICO} ${_pngs}
  DEPENDS ${_pngs}
  COMMENT "Making lumivane.ico from resources/*.png")
configure_file(${_res}/windows/lumivane.manifest ${LUMIVANE_MANIFEST} @ONLY)
configure_file(${_res}/windows/lumivane.rc.in ${_out}/lumivane.rc @ONLY)

function(lumivane_windows_resources target)
  target_sources(${target} PRIVATE ${_out}/lumivane.rc)
  set_source_files_properties(${_out}/lumivane.rc PROPERTIES
    OBJECT_DEPENDS "${LUMIVANE_ICO};${LUMIVANE_MANIFEST}")
endfunction()
