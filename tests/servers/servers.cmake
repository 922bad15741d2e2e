# The loopback HTTP and HTTPS test servers, started by ctest around the
# transfer unit tests (a fixture: ctest -R unit_transfer starts them too).
# The tests find the ports in the files named by LK_TEST_HTTP_PORT_FILE and
# LK_TEST_HTTPS_PORT_FILE; the servers stop after the run or by themselves.
if(TEST unit_transfer)
  set(lk_server ${LK_ROOT}/tests/servers/http_server.py)
  set(lk_state ${CMAKE_BINARY_DIR}/http-server)
  add_test(NAME http_server_start COMMAND /usr/bin/python3 ${lk_server} --start --lifetime 900 --state-dir ${lk_state}/plain)
  add_test(NAME https_server_start COMMAND /usr/bin/python3 ${lk_server} --start --tls --lifetime 900 --state-dir ${lk_state}/tls)
  add_test(NAME http_server_stop COMMAND /bin/sh -c
    "/usr/bin/python3 ${lk_server} --stop --state-dir ${lk_state}/plain; /usr/bin/python3 ${lk_server} --stop --state-dir ${lk_state}/tls")
  set_tests_properties(http_server_start https_server_start PROPERTIES FIXTURES_SETUP http_server)
  set_tests_properties(http_server_stop PROPERTIES FIXTURES_CLEANUP http_server)
  string(REPLACE "/" "\\" lk_state_win "Z:${lk_state}")
  set_tests_properties(unit_transfer PROPERTIES FIXTURES_REQUIRED http_server
    ENVIRONMENT "LK_TEST_HTTP_PORT_FILE=${lk_state_win}\\plain\\port;LK_TEST_HTTPS_PORT_FILE=${lk_state_win}\\tls\\port")
endif()
