# host_settings.cmake — the host's Java class paths and the store addresses are build settings.
#
# frosty_host_settings_header(<output> NAMESPACE <ns> APP_ACTIVITY_CLASS <path> ENGINE_ACTIVITY_CLASS <path>
#                             PACKAGE_ID <id> DEVELOPER_NAME <name> STORE_BASE <address>)
# writes a header of constants from host_settings.h.in. Values are checked here, at configure time, because
# a wrong one (dots in a class path, a typo in the package id) would only show as adverts that never come.
function(frosty_host_settings_header output)
  cmake_parse_arguments(S "" "NAMESPACE;APP_ACTIVITY_CLASS;ENGINE_ACTIVITY_CLASS;PACKAGE_ID;DEVELOPER_NAME;STORE_BASE"
                        "" ${ARGN})
  if(S_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "frosty_host_settings_header: unexpected '${S_UNPARSED_ARGUMENTS}' (a ; in a value?)")
  endif()
  # JNI class paths: identifiers separated by slashes ("com/example/AppActivity", inner classes with $).
  set(identifier "[A-Za-z_$][A-Za-z0-9_$]*")
  foreach(var APP_ACTIVITY_CLASS ENGINE_ACTIVITY_CLASS)
    if(NOT S_${var} MATCHES "^${identifier}(/${identifier})*$")
      message(FATAL_ERROR "${var} must be a JNI class path like com/example/AppActivity, not '${S_${var}}'")
    endif()
  endforeach()
  if(NOT S_PACKAGE_ID MATCHES "^[A-Za-z][A-Za-z0-9_]*(\\.[A-Za-z][A-Za-z0-9_]*)+$")
    message(FATAL_ERROR "PACKAGE_ID must be an app package id like com.example.game, not '${S_PACKAGE_ID}'")
  endif()
  # The store base is the scheme and host (and maybe a path) that both addresses start with.
  string(REGEX REPLACE "/+$" "" store_base "${S_STORE_BASE}")
  if(NOT store_base MATCHES "^https?://[A-Za-z0-9.-]+(:[0-9]+)?(/[A-Za-z0-9._~-]+)*$")
    message(FATAL_ERROR "STORE_BASE must be an address like https://store.example, not '${S_STORE_BASE}'")
  endif()
  # The developer name is free text (spaces, &, any language); it goes into a raw string literal,
  # so only the literal's own end marker cannot appear in it.
  if(S_DEVELOPER_NAME STREQUAL "")
    message(FATAL_ERROR "DEVELOPER_NAME must not be empty")
  endif()
  string(FIND "${S_DEVELOPER_NAME}" ")host\"" marker)
  if(NOT marker EQUAL -1)
    message(FATAL_ERROR "DEVELOPER_NAME must not contain )host\"")
  endif()

  set(HOST_NAMESPACE ${S_NAMESPACE})
  set(HOST_APP_ACTIVITY_CLASS ${S_APP_ACTIVITY_CLASS})
  set(HOST_ENGINE_ACTIVITY_CLASS ${S_ENGINE_ACTIVITY_CLASS})
  set(HOST_PACKAGE_ID ${S_PACKAGE_ID})
  set(HOST_DEVELOPER_NAME "${S_DEVELOPER_NAME}")
  set(HOST_STORE_BASE ${store_base})
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/host_settings.h.in ${output} @ONLY)
endfunction()
