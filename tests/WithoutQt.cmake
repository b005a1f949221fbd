# The tests of the build without Qt (Windows, cross-built with mingw-w64 and run under Wine):
# the Win32 platform tests, and those of the core tests that need no Qt, one program per
# library as in the Linux build.

include(${CMAKE_CURRENT_LIST_DIR}/GTestSources.cmake)

set(win32_test_sources AtomsTest.cpp HotKeyFileTest.cpp HotKeyRecords.cpp HotKeyRecords.h KeyNamesTest.cpp LaunchTest.cpp
                       RegistrarTest.cpp ShortDateTest.cpp TestMain.cpp UserDirectoryTest.cpp WideNamesTest.cpp WinExecTest.cpp
                       WinTestSupport.cpp WinTestSupport.h)
list(TRANSFORM win32_test_sources PREPEND ${PROJECT_SOURCE_DIR}/tests/win32/)
add_executable(zabro-win32-tests ${win32_test_sources})
target_link_libraries(zabro-win32-tests PRIVATE zabro_hotkeys zabro_desktop zabro_platform gtest)

set(zabro_windows_tests zabro-win32-tests)
function(zabro_test_without_qt name)
  list(TRANSFORM ARGN PREPEND ${PROJECT_SOURCE_DIR}/tests/${name}/)
  add_executable(test_${name} ${ARGN})
  target_link_libraries(test_${name} PRIVATE zabro_${name} gtest_main)
  list(APPEND zabro_windows_tests test_${name})
  set(zabro_windows_tests ${zabro_windows_tests} PARENT_SCOPE)
endfunction()

# The atom emulation's own tests stay on Linux; tests/win32 has those of the system's table.
zabro_test_without_qt(platform Cp1252Test.cpp DateTimeEncodingTest.cpp)
zabro_test_without_qt(persist ListTest.cpp StreamTest.cpp)
zabro_test_without_qt(datetime ArithmeticTest.cpp DateTimeEnvironment.cpp DatumTest.cpp NumberWordsTest.cpp ZeitTest.cpp
                      ZeitraumTest.cpp)
zabro_test_without_qt(messages MessagesTest.cpp)
zabro_test_without_qt(hotkeys Environment.cpp HotKeyFileTest.cpp ShortCutTest.cpp)
zabro_test_without_qt(tools JsonReaderTest.cpp ZabroFileTest.cpp)

# Everything the cross-test script runs.
add_custom_target(zabro-windows-tests DEPENDS ${zabro_windows_tests} zabro-file)
