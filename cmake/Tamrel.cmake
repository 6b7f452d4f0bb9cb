# Shared helpers of the build.

function(tamrel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-unused-parameter -Wno-missing-field-initializers)
endfunction()

# The entry of every test program (tests/main): its output unbuffered, so that a process that
# dies keeps what it wrote; on Windows a crash ends it at once with its code (the crash guard).
function(tamrel_test_main)
  if(NOT TARGET tamrel_test_main)
    # objects, not an archive: the start has no symbol that the program asks for
    add_library(tamrel_test_main OBJECT ${CMAKE_SOURCE_DIR}/tests/main/TestStart.cpp ${CMAKE_SOURCE_DIR}/tests/main/TestMain.cpp)
    target_link_libraries(tamrel_test_main PUBLIC GTest::gtest)
    target_include_directories(tamrel_test_main PRIVATE ${CMAKE_SOURCE_DIR})
    if(WIN32)
      target_link_libraries(tamrel_test_main PUBLIC tamrel_crash_guard)
    endif()
    tamrel_warnings(tamrel_test_main)
  endif()
endfunction()

# A GoogleTest program from every .cpp of a folder (none when the folder has no source).
function(tamrel_gtest_program name folder)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  tamrel_test_main()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gmock tamrel_test_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  tamrel_warnings(${name})
endfunction()

# Its tests, one CTest test each, with the properties given after PROPERTIES (and an optional
# TEST_FILTER that picks some of them).
function(tamrel_gtest_discover name)
  gtest_discover_tests(${name}
    ${ARGN}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# A GoogleTest program and its tests, with the properties in TAMREL_GTEST_PROPERTIES.
function(tamrel_gtest name folder)
  tamrel_gtest_program(${name} ${folder} ${ARGN})
  if(TARGET ${name})
    tamrel_gtest_discover(${name} PROPERTIES TIMEOUT 120 LABELS ${name} ${TAMREL_GTEST_PROPERTIES})
  endif()
endfunction()
