# System libraries that a silent run does not need are delay-loaded: each is
# loaded at the first call of one of its functions, by lk_delay_bind
# (foundation/delay_load.cpp), which takes it from the system folder only.
# A silent run then never loads the common controls, themes or GDI+, and no
# copy of them planted beside the launcher can be taken at start-up.
#
# An imported library named like the system library takes the place of the
# plain name in every target_link_libraries of this build, so "comctl32"
# there means the delay-load library made from the toolchain's import
# library by cmake/delay_thunks.cmake. (The toolchain's own delay-import
# libraries are not used: this linker drops their thunks.)
set(LK_DELAY_LOADED comctl32 uxtheme gdiplus msimg32 comdlg32 shell32 shlwapi oleaut32 ole32)

find_program(LK_NM NAMES i686-w64-mingw32-nm REQUIRED)
find_program(LK_AS NAMES i686-w64-mingw32-as REQUIRED)
set(LK_DELAY_DIR ${CMAKE_BINARY_DIR}/delay_load)
file(MAKE_DIRECTORY ${LK_DELAY_DIR})

# Makes the delay-load library of system library `lib` as the imported
# target `target`.
function(lk_delay_library lib target)
  find_library(LK_IMPLIB_${lib} NAMES lib${lib}.a REQUIRED)
  set(out ${LK_DELAY_DIR}/liblk_delay_${lib}.a)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DLIB=${lib} -DIMPLIB=${LK_IMPLIB_${lib}} -DOUT=${out} -DNM=${LK_NM} -DAS=${LK_AS}
            -DAR=${CMAKE_AR} -P ${LK_ROOT}/cmake/delay_thunks.cmake
    DEPENDS ${LK_IMPLIB_${lib}} ${LK_ROOT}/cmake/delay_thunks.cmake
    COMMENT "Delay-load library for ${lib}")
  add_custom_target(lk_delay_${lib} DEPENDS ${out})
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${out})
  add_dependencies(${target} lk_delay_${lib})
  # The thunks call the binder in foundation, which must come after them.
  set_property(TARGET ${target} PROPERTY INTERFACE_LINK_LIBRARIES lk_foundation)
endfunction()

foreach(lib IN LISTS LK_DELAY_LOADED)
  lk_delay_library(${lib} ${lib})
endforeach()

# The product's own libraries also take user32 and gdi32 late, as lk_user32
# and lk_gdi32: a launcher that relaunches its copy calls neither before the
# copy runs, and a Wine process spends some 30 ms starting user32. The
# helper programs keep the plain imports, so the trivial program the
# benchmark compares with stays what it was.
foreach(lib user32 gdi32)
  lk_delay_library(${lib} lk_${lib})
endforeach()
