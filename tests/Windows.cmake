# The tests of the Windows build with Qt that run as programs under Wine (the end-to-end
# tests in e2e/wine/ drive the installed folder): what only the Windows side of the platform
# layer does with Qt's events.
include(${CMAKE_CURRENT_LIST_DIR}/GTestSources.cmake)

add_executable(test_win32_qt ${CMAKE_CURRENT_LIST_DIR}/win32qt/KeyEventTest.cpp)
target_link_libraries(test_win32_qt PRIVATE zabro_desktop gtest_main)

# The other program that holds a combination before Zabro does.
add_executable(zabro-wine-holdkey ${PROJECT_SOURCE_DIR}/e2e/wine/HoldHotKey.cpp)
target_link_libraries(zabro-wine-holdkey PRIVATE user32)
target_link_options(zabro-wine-holdkey PRIVATE -static)

# What other programs and Explorer do with Zabro: close it as taskkill does, read its resources.
add_executable(zabro-wine-probe ${PROJECT_SOURCE_DIR}/e2e/wine/WineProbe.cpp)
target_link_libraries(zabro-wine-probe PRIVATE user32 shell32 version)
target_link_options(zabro-wine-probe PRIVATE -static)
