# Installation on Windows: one folder that runs as it is (`cmake --install` into it), with
# the programs, the Qt DLLs, Qt's Windows platform plugin and the toolchain's run-time DLLs
# beside them. Qt looks for its plugins in the program's own folder.
install(TARGETS zabro zabro-file RUNTIME DESTINATION .)
# A readme and the licences of everything the folder (and so the installer) ships.
include(${CMAKE_CURRENT_LIST_DIR}/WindowsLicenses.cmake)
set(VERSION ${PROJECT_VERSION})
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt ${CMAKE_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/README.txt ${CMAKE_BINARY_DIR}/LICENSES.txt DESTINATION .)

foreach(module Core Gui Network Widgets)
  install(FILES $<TARGET_FILE:Qt6::${module}> DESTINATION .)
endforeach()
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
# The native look of buttons and lists; without it Qt draws its own style.
if(TARGET Qt6::QWindowsVistaStylePlugin)
  install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)
endif()

# The run-time DLLs of the compiler the programs and Qt were built with (64-bit MinGW has
# libgcc_s_seh, 32-bit libgcc_s_dw2).
if(MINGW)
  foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libgcc_s_dw2-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(IS_ABSOLUTE "${found}" AND EXISTS "${found}")
      install(FILES ${found} DESTINATION .)
    endif()
  endforeach()
endif()

# The folder and a zip of it beside it: build-windows/zabro-VERSION-windows-ARCH(.zip) from
# make windows. The folder is made afresh, so nothing of an older build stays in it.
set(ZABRO_WINDOWS_FOLDER_PARENT ${CMAKE_BINARY_DIR} CACHE PATH "Where the Windows folder and its zip go")
set(folder_name zabro-${PROJECT_VERSION}-windows-${CMAKE_SYSTEM_PROCESSOR})
set(folder ${ZABRO_WINDOWS_FOLDER_PARENT}/${folder_name})
add_custom_target(windows-folder
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${folder} ${folder}.zip
  COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${folder}
  COMMAND ${CMAKE_COMMAND} -DSTRIP=${CMAKE_STRIP} -DFOLDER=${folder} -P ${CMAKE_CURRENT_LIST_DIR}/StripFolder.cmake
  COMMAND ${CMAKE_COMMAND} -E tar cf ${folder_name}.zip --format=zip ${folder_name}
  WORKING_DIRECTORY ${ZABRO_WINDOWS_FOLDER_PARENT}
  COMMENT "Windows folder ${folder} and its zip"
  VERBATIM)
add_dependencies(windows-folder zabro zabro-file)

# The installer of that folder, beside it: build-windows/zabro-VERSION-windows-ARCH-setup.exe.
find_program(MAKENSIS makensis)
if(MAKENSIS)
  add_custom_target(windows-installer
    COMMAND ${MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DFOLDER=${folder} -DOUTFILE=${folder}-setup.exe
            -DICON=${PROJECT_SOURCE_DIR}/packaging/windows/zabro.ico ${PROJECT_SOURCE_DIR}/packaging/windows/zabro.nsi
    COMMENT "Windows installer ${folder}-setup.exe"
    VERBATIM)
  add_dependencies(windows-installer windows-folder)
endif()
