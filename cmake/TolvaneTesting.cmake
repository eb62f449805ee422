# tolvane_add_test(<name> SOURCES <files...> [LIBS <targets...>] [TIMEOUT <s>]
#                  [LABELS <labels...>] [FIXTURES <fixtures...>] [NETNS] [KEYRING] [SESSION_BUS])
#
# Every test runs through tests/support/run-isolated, which gives it a fresh temporary HOME and XDG
# directories, no session bus of the host, and the offscreen Qt platform. NETNS runs it inside the
# test network namespace (scripts/test-services/netns), where avahi-daemon lives; KEYRING gives it
# the private session bus with gnome-keyring (scripts/test-services/keyring); SESSION_BUS gives it a
# session bus of its own with nothing on it, stopped when the test ends.
set(TOLVANE_RUN_ISOLATED ${PROJECT_SOURCE_DIR}/tests/support/run-isolated)

function(tolvane_add_test name)
  cmake_parse_arguments(T "NETNS;KEYRING;SESSION_BUS" "TIMEOUT" "SOURCES;LIBS;LABELS;FIXTURES" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 60)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE tolvane_test_support Qt6::Test ${T_LIBS})
  set(cmd ${TOLVANE_RUN_ISOLATED})
  if(T_NETNS)
    list(APPEND cmd --netns)
  endif()
  if(T_SESSION_BUS)
    list(APPEND cmd --session-bus)
  endif()
  if(T_KEYRING)
    list(APPEND cmd --keyring)
    # One keyring for every test that uses it; some tests lock it for a moment.
    list(APPEND T_RESOURCE_LOCKS keyring)
  endif()
  add_test(NAME ${name} COMMAND ${cmd} $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "TOLVANE_SOURCE_DIR=${PROJECT_SOURCE_DIR};TOLVANE_BINARY_DIR=${PROJECT_BINARY_DIR};TOLVANE_PHOTO_WORKER=$<TARGET_FILE:tolvane-photo-worker>")
  if(T_NETNS OR T_KEYRING OR T_SESSION_BUS)
    # run-isolated prints this when the service is not there (no root, say): a skip, not a pass.
    set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "SKIP: ")
  endif()
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
  if(T_RESOURCE_LOCKS)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${T_RESOURCE_LOCKS}")
  endif()
  if(T_FIXTURES)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "${T_FIXTURES}")
  endif()
endfunction()
