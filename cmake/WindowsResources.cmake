# The Windows programs' resources: a multi-size icon made from the project's
# images at build time (icotool), the manifest and the version resource.
#
#   lumivane_windows_resources(<target> <file description>)
#
# Each program gets its own version resource (<target>.rc) naming it; the
# icon and the manifest are shared. Included once for the whole build.
include_guard(GLOBAL)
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
# The programs of other folders wait for the icon through this target.
add_custom_target(lumivane_windows_icon DEPENDS ${LUMIVANE_ICO})
configure_file(${_res}/windows/lumivane.manifest ${LUMIVANE_MANIFEST} @ONLY)

function(lumivane_windows_resources target description)
  set(_out ${PROJECT_BINARY_DIR}/resources)
  set(LUMIVANE_ICO ${_out}/lumivane.ico)
  set(LUMIVANE_MANIFEST ${_out}/lumivane.manifest)
  set(LUMIVANE_RC_NAME ${target})
  set(LUMIVANE_RC_DESCRIPTION "${description}")
  set(_rc ${_out}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/resources/windows/lumivane.rc.in ${_rc} @ONLY)
  target_sources(${target} PRIVATE ${_rc})
  set_source_files_properties(${_rc} PROPERTIES OBJECT_DEPENDS "${LUMIVANE_ICO};${LUMIVANE_MANIFEST}")
  add_dependencies(${target} lumivane_windows_icon)
endfunction()
