# Product build: 32-bit Unicode Windows, static, tests under Wine.
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE MinSizeRel)
endif()

add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
  _WIN32_WINNT=0x0A00 WINVER=0x0A00 LK_WINDOWS=1)
add_compile_options(-Wall -Wextra -Wno-unused-parameter -Wno-cast-function-type -Wno-missing-field-initializers
  -ffunction-sections -fdata-sections)
set(CMAKE_CXX_FLAGS_MINSIZEREL "-Os -DNDEBUG")
set(CMAKE_C_FLAGS_MINSIZEREL "-Os -DNDEBUG")
add_link_options(-static -static-libgcc -static-libstdc++ -Wl,--gc-sections)
set(CMAKE_EXE_LINKER_FLAGS_MINSIZEREL "-s")
set(CMAKE_SHARED_LINKER_FLAGS_MINSIZEREL "-s")

# Each subsystem folder is one static library of its .cpp files
# (reporting/dialogs is lk_reporting_dialogs); contracts/ is header-only.
set(LK_LIBS)
foreach(sub IN LISTS LK_SUBSYSTEMS)
  file(GLOB sub_sources CONFIGURE_DEPENDS ${LK_ROOT}/${sub}/*.cpp)
  list(FILTER sub_sources EXCLUDE REGEX "_host\\.cpp$")
  if(sub STREQUAL "launcher")
    list(FILTER sub_sources EXCLUDE REGEX "/main\\.cpp$")
  endif()
  string(REPLACE "/" "_" lib ${sub})
  if(sub_sources)
    add_library(lk_${lib} STATIC ${sub_sources})
    target_include_directories(lk_${lib} PUBLIC ${LK_ROOT})
    list(APPEND LK_LIBS lk_${lib})
  endif()
endforeach()
include(${LK_ROOT}/cmake/delay_load.cmake)
add_library(lk_contracts INTERFACE)
target_include_directories(lk_contracts INTERFACE ${LK_ROOT})

# What each library uses: the layers below it and the system libraries it
# calls. No link group: a call into a higher layer fails to link. The
# include directions are checked from cmake/layers.txt.
target_link_libraries(lk_foundation PUBLIC advapi32 ole32 oleaut32 rpcrt4 shell32 shlwapi lk_user32)
target_link_libraries(lk_contracts INTERFACE lk_foundation)
target_link_libraries(lk_transfer PUBLIC lk_foundation lk_user32)
target_link_libraries(lk_reporting PUBLIC lk_foundation)
target_link_libraries(lk_ui PUBLIC lk_transfer lk_contracts lk_foundation comctl32 lk_user32 lk_gdi32 ole32)
target_link_libraries(lk_reporting_dialogs PUBLIC lk_ui lk_contracts lk_foundation ole32 oleaut32 lk_user32 lk_gdi32)
target_link_libraries(lk_prerequisites PUBLIC lk_reporting_dialogs lk_ui lk_contracts lk_reporting lk_transfer lk_foundation
  advapi32 comctl32 shell32 lk_user32)
target_link_libraries(lk_launcher PUBLIC lk_prerequisites lk_reporting_dialogs lk_ui lk_reporting lk_transfer
  lk_contracts lk_foundation advapi32 ole32 oleaut32 lk_user32 uuid)

# The whole product, for helper programs that drive it as the launcher does.
add_library(lk_all INTERFACE)
target_link_libraries(lk_all INTERFACE lk_launcher)

# The launcher itself: a small entry file, resources, and the libraries.
add_executable(setup WIN32 launcher/main.cpp resources/setup.rc)
# windres reads the pictures, icon and manifest itself; the build must know
# them, or a changed picture would leave an old setup.exe in place.
file(GLOB LK_RESOURCE_INPUTS CONFIGURE_DEPENDS
  ${LK_ROOT}/resources/*.rc ${LK_ROOT}/resources/*.h ${LK_ROOT}/resources/*.manifest
  ${LK_ROOT}/resources/art/*)
set_source_files_properties(resources/setup.rc PROPERTIES OBJECT_DEPENDS "${LK_RESOURCE_INPUTS}")
target_link_options(setup PRIVATE -municode -mwindows)
target_link_libraries(setup PRIVATE lk_launcher)
set_target_properties(setup PROPERTIES OUTPUT_NAME setup RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
include(${LK_ROOT}/cmake/size.cmake)

# Helper programs of the test harness and the reference engine.
if(EXISTS ${LK_ROOT}/engine/CMakeLists.txt)
  add_subdirectory(engine)
endif()
add_subdirectory(tests/tools)

# Unit tests: one executable per subsystem, run by ctest under Wine.
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# Test fixtures are reached through Wine's Z: drive.
string(REPLACE "/" "\\\\" LK_ROOT_WIN "Z:${LK_ROOT}")

# Each program links its own subsystem's library (and so what lies below it)
# and nothing above; those at or above the media layer install its seams in
# the test entry, as the launcher's entry point does.
set(LK_UNITS_WITH_MEDIA transfer prerequisites launcher)
set(LK_UNIT_PARTS_foundation
  "process_waits=ProcessLaunchTest.WaitsForChildrenAndDescendantsAsTheFlagsSay"
  "process_timeouts=ProcessLaunchTest.TimeOutReturnsMinus3AndLeavesTheProgramRunning:ProcessLaunchTest.ChildTimeOutIsReportedToo"
  "process_shell=ProcessLaunchTest.ShellOpenWaitsOnlyWithFlag1:ProcessLaunchTest.WaitKeepsTheWholeExitCode")
enable_testing()
foreach(sub IN LISTS LK_SUBSYSTEMS ITEMS engine tools)
  file(GLOB sub_tests CONFIGURE_DEPENDS ${LK_ROOT}/tests/unit/${sub}/*.cpp)
  string(REPLACE "/" "_" sub ${sub})
  if(sub_tests)
    add_executable(unit_${sub} ${sub_tests} ${LK_ROOT}/tests/unit/test_main.cpp)
    if(TARGET lk_${sub})
      target_link_libraries(unit_${sub} PRIVATE lk_${sub} gtest)
    else()
      target_link_libraries(unit_${sub} PRIVATE lk_all gtest)
    endif()
    if(sub IN_LIST LK_UNITS_WITH_MEDIA)
      target_compile_definitions(unit_${sub} PRIVATE LK_UNIT_MEDIA_SEAMS=1)
    endif()
    target_compile_definitions(unit_${sub} PRIVATE LK_SOURCE_DIR=L"${LK_ROOT_WIN}")
    set_target_properties(unit_${sub} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    lk_link_without_dead_code(unit_${sub})
    # Parts that wait on real processes for seconds run as entries of their
    # own (name=GoogleTest filter), beside the rest of their program.
    set(rest "")
    foreach(part IN LISTS LK_UNIT_PARTS_${sub})
      string(REPLACE "=" ";" part ${part})
      list(GET part 0 part_name)
      list(GET part 1 part_filter)
      add_test(NAME unit_${sub}_${part_name} COMMAND unit_${sub} --gtest_brief=1 --gtest_filter=${part_filter})
      set_tests_properties(unit_${sub}_${part_name} PROPERTIES TIMEOUT 600)
      string(APPEND rest ":${part_filter}")
    endforeach()
    if(rest)
      string(SUBSTRING "${rest}" 1 -1 rest)
      set(rest "--gtest_filter=-${rest}")
    endif()
    add_test(NAME unit_${sub} COMMAND unit_${sub} --gtest_brief=1 ${rest})
    set_tests_properties(unit_${sub} PROPERTIES TIMEOUT 600)
  endif()
endforeach()
include(${LK_ROOT}/tests/servers/servers.cmake)

add_subdirectory(tools ${CMAKE_BINARY_DIR}/tools-build)
