# Languages: a program whose only purpose is string resources in several
# languages (the lookup order of the built-in table is tested against it),
# and the language-choice cases run again under real Wine locales. Wine
# takes the user, system and UI language of a process from LC_ALL (LANG
# alone is ignored where the locales are not generated, as here).
add_executable(lkstrings ${CMAKE_CURRENT_LIST_DIR}/lkstrings.cpp ${CMAKE_CURRENT_LIST_DIR}/lkstrings.rc)
set_target_properties(lkstrings PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

# One run per locale that a case of the table names. This folder is added
# before the top level enables testing, so it enables its own. A process
# whose locale differs from the prefix's rewrites HKCU\Control Panel\
# International at its start (the next process of another locale writes it
# back), so these runs are serial: no test beside them sees German formats.
enable_testing()
foreach(locale en_US en_GB en_AU de_DE de_CH fr_CA ar_SA)
  add_test(NAME language_choice_${locale}
    COMMAND unit_launcher --gtest_brief=1 --gtest_filter=LanguageUnderLocale.*)
  set_tests_properties(language_choice_${locale} PROPERTIES
    ENVIRONMENT "LC_ALL=${locale}.UTF-8" RUN_SERIAL TRUE TIMEOUT 120)
endforeach()
