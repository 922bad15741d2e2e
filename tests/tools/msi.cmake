# Windows Installer packages of the prerequisite tests, built with wixl
# (Linux) from tests/fixtures/msi; they lie in build/win/tests/msi.
find_program(LK_WIXL wixl REQUIRED)
set(lk_msi_dir ${LK_ROOT}/tests/fixtures/msi)
set(lk_msi_outputs)
foreach(name runtime reboot)
  set(out ${CMAKE_BINARY_DIR}/tests/msi/${name}.msi)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/tests/msi
    COMMAND ${LK_WIXL} -o ${out} ${lk_msi_dir}/${name}.wxs
    WORKING_DIRECTORY ${lk_msi_dir}
    DEPENDS ${lk_msi_dir}/${name}.wxs ${lk_msi_dir}/runtime.txt
    VERBATIM)
  list(APPEND lk_msi_outputs ${out})
endforeach()
add_custom_target(lk_test_msi ALL DEPENDS ${lk_msi_outputs})
