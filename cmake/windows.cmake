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

# Libraries every subsystem may call.
set(LK_SYSTEM_LIBS ole32 oleaut32 uuid shell32 shlwapi advapi32 user32 gdi32
  comctl32 comdlg32 rpcrt4 wininet version gdiplus msimg32 uxtheme)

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

# Subsystems call each other in both directions (the media layer uses the
# trace, the trace writes through the media layer), so link them as a group.
add_library(lk_all INTERFACE)
target_include_directories(lk_all INTERFACE ${LK_ROOT})
target_link_libraries(lk_all INTERFACE "$<LINK_GROUP:RESCAN,${LK_LIBS}>" ${LK_SYSTEM_LIBS})

# The launcher itself: a small entry file, resources, and the libraries.
add_executable(setup WIN32 launcher/main.cpp resources/setup.rc)
target_link_options(setup PRIVATE -municode -mwindows)
target_link_libraries(setup PRIVATE lk_all)
set_target_properties(setup PROPERTIES OUTPUT_NAME setup RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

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

enable_testing()
foreach(sub IN LISTS LK_SUBSYSTEMS ITEMS engine tools)
  file(GLOB sub_tests CONFIGURE_DEPENDS ${LK_ROOT}/tests/unit/${sub}/*.cpp)
  string(REPLACE "/" "_" sub ${sub})
  if(sub_tests)
    add_executable(unit_${sub} ${sub_tests} ${LK_ROOT}/tests/unit/test_main.cpp)
    target_link_libraries(unit_${sub} PRIVATE lk_all gtest)
    target_compile_definitions(unit_${sub} PRIVATE LK_SOURCE_DIR=L"${LK_ROOT_WIN}")
    set_target_properties(unit_${sub} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME unit_${sub} COMMAND unit_${sub} --gtest_brief=1)
    set_tests_properties(unit_${sub} PROPERTIES TIMEOUT 600)
  endif()
endforeach()
include(${LK_ROOT}/tests/servers/servers.cmake)

add_subdirectory(tools ${CMAKE_BINARY_DIR}/tools-build)
