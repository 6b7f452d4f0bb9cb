# Native build: the portable core and its tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the Linux tools of the test bed. Benchmarks measure the core
# itself: they link tamrel_core_bench, the same sources built optimised and without sanitizers.

set(TAMREL_SANITIZE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
target_compile_options(tamrel_core PRIVATE ${TAMREL_SANITIZE})
target_link_options(tamrel_core PUBLIC ${TAMREL_SANITIZE})

add_library(tamrel_core_bench STATIC EXCLUDE_FROM_ALL ${TAMREL_CORE_SOURCES})
target_include_directories(tamrel_core_bench PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(tamrel_core_bench PRIVATE -O2)
tamrel_warnings(tamrel_core_bench)

tamrel_gtest(core_tests ${CMAKE_SOURCE_DIR}/tests/core tamrel_core)
if(TARGET core_tests)
  target_compile_options(core_tests PRIVATE ${TAMREL_SANITIZE})
endif()


include(cmake/Fuzz.cmake)
