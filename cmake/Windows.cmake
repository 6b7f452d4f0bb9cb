# Windows build (mingw-w64): the class library, the serial-port and mixer components, the common
# units, Tamrel and Ondrel, and the tests that run under Wine.

add_compile_definitions(UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601 WINVER=0x0601)
set(TAMREL_WIN_LINK -static -static-libgcc -static-libstdc++)
set(TAMREL_WIN_SYSLIBS comctl32 comdlg32 shell32 shlwapi ole32 oleaut32 uuid advapi32 gdi32 user32 winmm kernel32)

# Where the test bed of this build lives; every test program runs through it.
set(TAMREL_BED_DIR ${CMAKE_BINARY_DIR}/winebed/main CACHE PATH "Wine test bed of this build")
file(WRITE ${CMAKE_BINARY_DIR}/wine-run.tmp
  "#!/bin/sh\nTAMREL_BED=\"\${TAMREL_BED:-${TAMREL_BED_DIR}}\" exec \"${CMAKE_SOURCE_DIR}/tools/winebed/wine-run\" \"$@\"\n")
file(COPY_FILE ${CMAKE_BINARY_DIR}/wine-run.tmp ${CMAKE_BINARY_DIR}/wine-run ONLY_IF_DIFFERENT)
file(CHMOD ${CMAKE_BINARY_DIR}/wine-run PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)

# The crash guard is a library of its own: the test programs link it without the rest of common/.
set(TAMREL_CRASH_GUARD_SOURCES ${CMAKE_SOURCE_DIR}/common/CrashGuard.cpp)
add_library(tamrel_crash_guard STATIC ${TAMREL_CRASH_GUARD_SOURCES})
target_include_directories(tamrel_crash_guard PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(tamrel_crash_guard PUBLIC kernel32)
tamrel_warnings(tamrel_crash_guard)

function(tamrel_folder_library name)
  set(sources)
  foreach(folder ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  list(REMOVE_ITEM sources ${TAMREL_CRASH_GUARD_SOURCES})
  if(NOT sources)
    # a folder that has no Windows code yet still gives a library to link
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  tamrel_warnings(${name})
endfunction()

tamrel_folder_library(tamrel_ui ui)
tamrel_folder_library(tamrel_serial serial)
tamrel_folder_library(tamrel_mixer mixer)
tamrel_folder_library(tamrel_common common)
tamrel_folder_library(tamrel_app receiver mainwindow)
tamrel_folder_library(ondrel_app uninstaller)

target_link_libraries(tamrel_ui PUBLIC tamrel_core ${TAMREL_WIN_SYSLIBS})
target_link_libraries(tamrel_serial PUBLIC tamrel_common tamrel_ui)
target_link_libraries(tamrel_mixer PUBLIC tamrel_ui)
target_link_libraries(tamrel_common PUBLIC tamrel_crash_guard tamrel_ui tamrel_core)
target_link_libraries(tamrel_app PUBLIC tamrel_common tamrel_serial tamrel_mixer tamrel_ui tamrel_core)
target_link_libraries(ondrel_app PUBLIC tamrel_common tamrel_ui tamrel_core)

function(tamrel_program name entry_folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${entry_folder}/*.cpp ${CMAKE_SOURCE_DIR}/${entry_folder}/*.rc)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} WIN32 ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN})
  target_link_options(${name} PRIVATE ${TAMREL_WIN_LINK} -municode -mwindows)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  tamrel_warnings(${name})
endfunction()

tamrel_program(Tamrel mainwindow/entry tamrel_app)
tamrel_program(Ondrel uninstaller/entry ondrel_app)
# Tamrel with the platform id a start-up test names: a test-only entry, never shipped.
tamrel_program(TamrelOnPlatform tests/win/startup/platform tamrel_app)
# Tamrel that crashes when a crash test says so: a test-only entry, never shipped.
tamrel_program(TamrelCrashing tests/win/crash/program tamrel_app)

# Tests: the portable core once more, and one program per folder of tests/win.
tamrel_gtest(core_tests ${CMAKE_SOURCE_DIR}/tests/core tamrel_core)
if(TARGET core_tests)
  target_link_options(core_tests PRIVATE ${TAMREL_WIN_LINK})
endif()
file(GLOB support_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win/support/*.cpp)
add_library(tamrel_test_support STATIC ${support_sources} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
target_include_directories(tamrel_test_support PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(tamrel_test_support PUBLIC tamrel_ui GTest::gtest)
tamrel_warnings(tamrel_test_support)
# The native tree's programs (the receiver simulator) that the tests start on the unix side.
set(TAMREL_NATIVE_DIR ${CMAKE_SOURCE_DIR}/build/native CACHE PATH "native build tree of this source tree")
target_compile_definitions(tamrel_test_support PUBLIC TAMREL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  TAMREL_NATIVE_BIN_DIR="${TAMREL_NATIVE_DIR}/bin")
# The test programs run the common controls that Tamrel's manifest asks for (version 6), as
# the program does.
file(WRITE ${CMAKE_BINARY_DIR}/test_manifest.rc.tmp
  "#include <winuser.h>\nCREATEPROCESS_MANIFEST_RESOURCE_ID RT_MANIFEST \"${CMAKE_SOURCE_DIR}/mainwindow/entry/Tamrel.manifest\"\n")
file(COPY_FILE ${CMAKE_BINARY_DIR}/test_manifest.rc.tmp ${CMAKE_BINARY_DIR}/test_manifest.rc ONLY_IF_DIFFERENT)
# The Windows tests of one test bed share its desktop, registry and COM port links, so they run
# one at a time; the beds run side by side, each from its own copy of the programs (wine-run).
# Each entry is "bed,test program[,filter of its tests[,serial]]"; a test program named nowhere
# runs in the bed "main". The split follows the programs' running times. Serial: the tests run
# with no other test beside them, for the tests that time the carrier line over the bed's modem
# emulation, where one edge seen late by a loaded machine changes a level or a learned code.
set(TAMREL_TEST_BEDS
  "receiver-side,receiver_tests,ReceiverSide.*-ReceiverSide.LearningRunsOnCarrierTrains*"
  "receiver-side,receiver_tests,ReceiverSide.LearningRunsOnCarrierTrains*,serial"
  "receiver,receiver_tests,-ReceiverSide.*:SimpleReceiver.*"
  "receiver,receiver_tests,SimpleReceiver.*,serial"
  "capture,capture_tests,-CarrierPath.*" "capture,capture_tests,CarrierPath.*,serial"
  "capture,startup_tests" "capture,language_tests" "capture,help_tests"
  "files,target_tests" "files,uninstaller_tests" "files,configfiles_tests" "files,remotefiles_tests")
set(TAMREL_BED_NAMES main)
foreach(entry ${TAMREL_TEST_BEDS})
  string(REPLACE "," ";" fields "${entry}")
  list(GET fields 0 bed)
  list(APPEND TAMREL_BED_NAMES ${bed})
endforeach()
list(REMOVE_DUPLICATES TAMREL_BED_NAMES)
# tools/test.sh brings every bed up before the tests start
string(REPLACE ";" "\n" bed_lines "${TAMREL_BED_NAMES}")
file(WRITE ${CMAKE_BINARY_DIR}/test-beds.tmp "${bed_lines}\n")
file(COPY_FILE ${CMAKE_BINARY_DIR}/test-beds.tmp ${CMAKE_BINARY_DIR}/test-beds.txt ONLY_IF_DIFFERENT)

# The tests of a test program, in the beds the table gives it. ARGN: an environment variable
# the tests need (NAME=VALUE).
function(tamrel_bed_tests name)
  set(found FALSE)
  foreach(entry ${TAMREL_TEST_BEDS} "main,${name}")
    string(REPLACE "," ";" fields "${entry}")
    list(GET fields 0 bed)
    list(GET fields 1 program)
    if(NOT program STREQUAL name OR (found AND bed STREQUAL "main"))
      continue()
    endif()
    set(found TRUE)
    set(filter)
    set(serial)
    set(timeout 120)
    list(LENGTH fields count)
    if(count GREATER 2)
      list(GET fields 2 pattern)
      set(filter TEST_FILTER ${pattern})
    endif()
    if(count GREATER 3)
      list(GET fields 3 mode)
      if(NOT mode STREQUAL "serial")
        message(FATAL_ERROR "${entry}: the fourth field can only be serial")
      endif()
      set(serial RUN_SERIAL TRUE)
      # a test that times a signal through many presses takes its time in real time
      set(timeout 300)
    endif()
    set(environment ${ARGN})
    if(NOT bed STREQUAL "main")
      # main is the bed wine-run takes when none is named
      if(environment)
        message(FATAL_ERROR "${name}: a test program with an environment of its own runs in the bed main")
      endif()
      set(environment "TAMREL_BED=${CMAKE_BINARY_DIR}/winebed/${bed}")
    endif()
    if(environment)
      set(environment ENVIRONMENT ${environment})
    endif()
    # wine-run ends a run that is out of time itself, with its report, a little before CTest
    # would end it with SIGKILL, which leaves nothing to say why
    math(EXPR run_seconds "${timeout} - 15")
    tamrel_gtest_discover(${name} ${filter}
      PROPERTIES TIMEOUT ${timeout} LABELS ${name} RESOURCE_LOCK winebed-${bed} ${serial} ${environment}
        ENVIRONMENT_MODIFICATION "TAMREL_RUN_SECONDS=set:${run_seconds}")
  endforeach()
endfunction()

file(GLOB win_test_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win/*)
foreach(dir ${win_test_dirs})
  if(IS_DIRECTORY ${dir} AND NOT dir MATCHES "/(support|screen|audiodevice)$")
    get_filename_component(group ${dir} NAME)
    tamrel_gtest_program(${group}_tests ${dir} tamrel_test_support tamrel_app ondrel_app)
    if(TARGET ${group}_tests)
      target_link_options(${group}_tests PRIVATE ${TAMREL_WIN_LINK})
      if(group STREQUAL "ui")
        target_sources(${group}_tests PRIVATE ${CMAKE_BINARY_DIR}/test_manifest.rc)
      endif()
      tamrel_bed_tests(${group}_tests)
    endif()
  endif()
endforeach()
# The crash tests start Tamrel that crashes on demand, with the receiver simulator on its port.
if(TARGET crash_tests)
  target_sources(crash_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/win/receiver/RxSimulator.cpp)
  add_dependencies(crash_tests TamrelCrashing Tamrel)
endif()

# The system's mixer: Wine's ALSA driver over a null default device, set in the .asoundrc of a
# HOME of the tests' own.
set(TAMREL_AUDIO_HOME ${CMAKE_BINARY_DIR}/audio-home)
file(WRITE ${TAMREL_AUDIO_HOME}/.asoundrc "pcm.!default { type null }\n")
tamrel_gtest_program(audiodevice_tests ${CMAKE_SOURCE_DIR}/tests/win/audiodevice tamrel_test_support tamrel_app)
if(TARGET audiodevice_tests)
  target_link_options(audiodevice_tests PRIVATE ${TAMREL_WIN_LINK})
  tamrel_bed_tests(audiodevice_tests TAMREL_WINE_AUDIO=${TAMREL_AUDIO_HOME})
endif()

# The screen checks need test beds of their own with a smaller screen.
file(GLOB screen_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win/screen/*.cpp)
if(screen_sources)
  add_executable(screen_tests ${screen_sources})
  tamrel_test_main()
  target_link_libraries(screen_tests PRIVATE tamrel_test_support tamrel_test_main)
  target_link_options(screen_tests PRIVATE ${TAMREL_WIN_LINK})
  foreach(size 1023x768 799x600)
    add_test(NAME Screen.${size} COMMAND ${CMAKE_BINARY_DIR}/wine-run $<TARGET_FILE:screen_tests>)
    set_tests_properties(Screen.${size} PROPERTIES TIMEOUT 180 LABELS screen_tests RESOURCE_LOCK winebed-${size}
      ENVIRONMENT "TAMREL_BED=${CMAKE_BINARY_DIR}/winebed/screen-${size};TAMREL_SCREEN=${size}x24;TAMREL_RUN_SECONDS=165")
  endforeach()
endif()

# The help file, compiled from the pages under help/ and placed beside the programs.
find_program(TAMREL_CHMCMD chmcmd)
if(NOT TAMREL_CHMCMD)
  message(FATAL_ERROR "chmcmd (Debian package fp-utils) is needed to compile the help file: run tools/deps.sh")
endif()
file(GLOB_RECURSE help_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/help/*)
set(TAMREL_HELP_FILE ${CMAKE_BINARY_DIR}/bin/Tamrel.chm)
add_custom_command(OUTPUT ${TAMREL_HELP_FILE}
  COMMAND bash ${CMAKE_SOURCE_DIR}/tools/helpfile.sh ${CMAKE_SOURCE_DIR}/help ${CMAKE_BINARY_DIR}/help ${TAMREL_HELP_FILE}
  DEPENDS ${help_sources} ${CMAKE_SOURCE_DIR}/tools/helpfile.sh
  COMMENT "Compiling the help file Tamrel.chm")
add_custom_target(TamrelHelp ALL DEPENDS ${TAMREL_HELP_FILE})
