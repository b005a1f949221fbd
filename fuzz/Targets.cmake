# The fuzz targets, their seed writer and their regression tests. Included by this folder's
# own project and by a clang build with sanitizers of the whole tree (tests/reliability), which
# then runs the regression with its other tests. Needs zabro_tools and the sanitizer flags.
set(ZABRO_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
add_library(zabro_fuzz_support STATIC ${ZABRO_FUZZ_DIR}/FuzzSupport.cpp ${ZABRO_FUZZ_DIR}/FuzzSupport.h)
target_include_directories(zabro_fuzz_support PUBLIC ${ZABRO_FUZZ_DIR}/..)
target_link_libraries(zabro_fuzz_support PUBLIC zabro_tools zabro_hotkeys zabro_datetime zabro_persist zabro_platform)

set(ZABRO_FUZZ_TARGETS hotkey_file_load read_object text2date text2time datums_suche split_command_line zabro_file_json)
foreach(target IN LISTS ZABRO_FUZZ_TARGETS)
  add_executable(fuzz_${target} ${ZABRO_FUZZ_DIR}/fuzz_${target}.cpp)
  target_link_libraries(fuzz_${target} PRIVATE zabro_fuzz_support)
  target_link_options(fuzz_${target} PRIVATE -fsanitize=fuzzer)
endforeach()

# Writes the seed corpora (files the tests use, made by the catalogue's own save).
add_executable(make_fuzz_seeds ${ZABRO_FUZZ_DIR}/MakeSeeds.cpp)
target_link_libraries(make_fuzz_seeds PRIVATE zabro_fuzz_support)

# The regression run that `make test` does: the seeds are written afresh, then every target
# runs a few seconds from them (and from the inputs of faults found before, in
# regressions/<target>/), with a fixed seed, under its sanitizers.
set(ZABRO_FUZZ_REGRESSION_SECONDS 3 CACHE STRING "Seconds of each fuzz target in the regression run")
set(work ${CMAKE_BINARY_DIR}/fuzz-regression)
add_test(NAME fuzz_seeds
         COMMAND sh -c "rm -rf '${work}' && mkdir -p '${work}' && '$<TARGET_FILE:make_fuzz_seeds>' '${work}/seeds'")
set_tests_properties(fuzz_seeds PROPERTIES FIXTURES_SETUP fuzz_seeds TIMEOUT 120)
foreach(target IN LISTS ZABRO_FUZZ_TARGETS)
  set(inputs ${work}/seeds/${target})
  if(EXISTS ${ZABRO_FUZZ_DIR}/regressions/${target})
    list(APPEND inputs ${ZABRO_FUZZ_DIR}/regressions/${target})
  endif()
  add_test(NAME fuzz_${target}
           COMMAND sh -c "mkdir -p '${work}/corpus/${target}' && exec '$<TARGET_FILE:fuzz_${target}>' -seed=1 -timeout=1 -max_total_time=${ZABRO_FUZZ_REGRESSION_SECONDS} -artifact_prefix='${work}/' -print_final_stats=1 '${work}/corpus/${target}' ${inputs}")
  set_tests_properties(fuzz_${target} PROPERTIES FIXTURES_REQUIRED fuzz_seeds TIMEOUT 120
                       ENVIRONMENT "TMPDIR=${work};ASAN_OPTIONS=detect_leaks=1")
endforeach()
