# The icon and version information embedded in a Windows program (windres compiles the script).
enable_language(RC)
string(REPLACE "." ";" zabro_version_parts ${PROJECT_VERSION})
list(GET zabro_version_parts 0 zabro_version_major)
list(GET zabro_version_parts 1 zabro_version_minor)
# "1.01" is the second minor version: 1,1,0,0 as Windows numbers it.
math(EXPR zabro_version_minor "${zabro_version_minor}")
set(ZABRO_RC_VERSION "${zabro_version_major},${zabro_version_minor},0,0")
set(ZABRO_ICON ${PROJECT_SOURCE_DIR}/packaging/windows/zabro.ico)

function(zabro_windows_resources target description)
  set(ZABRO_RC_NAME ${target})
  set(ZABRO_RC_DESCRIPTION ${description})
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${ZABRO_ICON})
endfunction()
