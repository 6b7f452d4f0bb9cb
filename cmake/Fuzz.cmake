# The fuzz targets (tests/fuzz) need clang's libFuzzer: they are configured and built as a
# project of their own in build/native/fuzz, and CTest runs each for a short fixed number of
# runs from its seed corpus. tools/fuzz.sh runs them for longer.

find_program(TAMREL_CLANGXX NAMES clang++ clang++-14)
if(NOT TAMREL_CLANGXX)
  message(FATAL_ERROR "clang++ is needed for the fuzz targets (apt-get install clang)")
endif()

set(TAMREL_FUZZ_DIR ${CMAKE_BINARY_DIR}/fuzz)
set(TAMREL_FUZZ_RUNS 20000 CACHE STRING "runs of each fuzz target in a test pass")
# The slower targets (whole remote records, trees) run fewer.
set(TAMREL_FUZZ_RUNS_remote_file 5000)
set(TAMREL_FUZZ_RUNS_remote_save 10000)
set(TAMREL_FUZZ_RUNS_node_text 10000)
set(TAMREL_FUZZ_RUNS_learning 2000)
set(TAMREL_FUZZ_RUNS_recognition 5000)

include(ExternalProject)
ExternalProject_Add(fuzz_targets
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/tests/fuzz
  BINARY_DIR ${TAMREL_FUZZ_DIR}
  CMAKE_ARGS -DCMAKE_CXX_COMPILER=${TAMREL_CLANGXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo
             -DTAMREL_SOURCE_DIR=${CMAKE_SOURCE_DIR}
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")

add_test(NAME fuzz.seeds
  COMMAND ${TAMREL_FUZZ_DIR}/fuzz_seeds ${TAMREL_FUZZ_DIR}/seeds ${CMAKE_SOURCE_DIR}/tests/fuzz/regressions)
set_tests_properties(fuzz.seeds PROPERTIES FIXTURES_SETUP fuzz_seeds LABELS fuzz)

file(GLOB fuzz_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/*_fuzz.cpp)
foreach(src ${fuzz_sources})
  get_filename_component(program ${src} NAME_WE)
  string(REGEX REPLACE "_fuzz$" "" name ${program})
  set(runs ${TAMREL_FUZZ_RUNS})
  if(DEFINED TAMREL_FUZZ_RUNS_${name})
    set(runs ${TAMREL_FUZZ_RUNS_${name}})
  endif()
  # New inputs go into the seed folder, which the seed program makes afresh every pass.
  add_test(NAME fuzz.${name}
    COMMAND ${TAMREL_FUZZ_DIR}/${program} -runs=${runs} -seed=1 -timeout=20 -rss_limit_mb=2048
            -print_final_stats=1 -artifact_prefix=${TAMREL_FUZZ_DIR}/found-${name}-
            ${TAMREL_FUZZ_DIR}/seeds/${name})
  # One fuzz target at a time: run side by side they would take every core from the tests that
  # measure time (the simulator's own tests among them).
  set_tests_properties(fuzz.${name} PROPERTIES FIXTURES_REQUIRED fuzz_seeds LABELS fuzz TIMEOUT 300
    RESOURCE_LOCK fuzz_targets)
endforeach()
