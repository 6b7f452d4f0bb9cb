# Native build: the portable core and its tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the Linux tools of the test bed.

set(TAMREL_SANITIZE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
target_compile_options(tamrel_core PRIVATE ${TAMREL_SANITIZE})
target_link_options(tamrel_core PUBLIC ${TAMREL_SANITIZE})

tamrel_gtest(core_tests ${CMAKE_SOURCE_DIR}/tests/core tamrel_core)
if(TARGET core_tests)
  target_compile_options(core_tests PRIVATE ${TAMREL_SANITIZE})
endif()

