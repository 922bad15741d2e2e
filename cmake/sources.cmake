# Source lists. Every subsystem folder is one static library made of all its
# .cpp files; files ending in _host.cpp exist only for the host build.
set(LK_SUBSYSTEMS foundation transfer reporting ui reporting/dialogs prerequisites launcher)

# Pure code (no Win32 call inside) that the host build compiles and tests
# under sanitizers. Each area lists its own in cmake/host/<area>.cmake by
# appending to LK_HOST_SOURCES, LK_HOST_TESTS and LK_FUZZERS (name=source).
set(LK_HOST_SOURCES)
set(LK_HOST_TESTS)
set(LK_FUZZERS)
file(GLOB LK_HOST_LISTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/host/*.cmake)
list(SORT LK_HOST_LISTS)
foreach(f IN LISTS LK_HOST_LISTS)
  include(${f})
endforeach()
