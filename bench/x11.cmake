# The X11 benchmarks: key press to command start (zabro, sxhkd and a bare Xlib grab side by
# side), idle CPU and resident memory with 1000 hotkeys against a bare Qt window.
add_executable(bench-stamp ${CMAKE_CURRENT_LIST_DIR}/x11/stamp.cpp)
add_executable(bench-floor-grab ${CMAKE_CURRENT_LIST_DIR}/x11/floor_grab.cpp)
target_link_libraries(bench-floor-grab PRIVATE PkgConfig::XCB)
add_executable(bench-qt-baseline ${CMAKE_CURRENT_LIST_DIR}/x11/qt_baseline.cpp)
target_link_libraries(bench-qt-baseline PRIVATE Qt6::Widgets)
add_dependencies(x11_hotkey_bench bench-stamp bench-floor-grab bench-qt-baseline zabro zabro-file)
target_compile_definitions(x11_hotkey_bench PRIVATE
  ZABRO_BIN="$<TARGET_FILE:zabro>" ZABRO_FILE_BIN="$<TARGET_FILE:zabro-file>"
  STAMP_BIN="$<TARGET_FILE:bench-stamp>" FLOOR_BIN="$<TARGET_FILE:bench-floor-grab>"
  QT_BASELINE_BIN="$<TARGET_FILE:bench-qt-baseline>")
