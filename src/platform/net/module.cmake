find_package(Threads REQUIRED)
if(ESCAPE_WEB)
  set(_platform_net_libs CURL::libcurl Threads::Threads)
else()
  # The headers only: http_desktop.cpp loads libcurl at the first download, so that a start of
  # the game does not load the library and the TLS and protocol libraries it brings.
  add_library(platform_net_curl_headers INTERFACE)
  target_include_directories(platform_net_curl_headers INTERFACE $<TARGET_PROPERTY:CURL::libcurl,INTERFACE_INCLUDE_DIRECTORIES>)
  set(_platform_net_libs platform_net_curl_headers ${CMAKE_DL_LIBS} Threads::Threads)
endif()
add_module(platform_net DIR src/platform/net DEPS platform_core LIBS ${_platform_net_libs})

# The tests serve files from a loopback server of cpp-httplib, whose Debian build is a shared
# library without a CMake package; the test program is made later, so link it at the end.
find_library(PLATFORM_HTTPLIB_LIBRARY NAMES cpp-httplib)
function(_platform_net_link_test_server)
  if(TARGET platform_net_tests AND PLATFORM_HTTPLIB_LIBRARY)
    target_link_libraries(platform_net_tests PRIVATE ${PLATFORM_HTTPLIB_LIBRARY} Threads::Threads)
  endif()
  if(TARGET e2e_tests AND PLATFORM_HTTPLIB_LIBRARY)
    target_link_libraries(e2e_tests PRIVATE ${PLATFORM_HTTPLIB_LIBRARY} Threads::Threads)
  endif()
  if(TARGET game_crosspromo_tests AND PLATFORM_HTTPLIB_LIBRARY)
    target_link_libraries(game_crosspromo_tests PRIVATE ${PLATFORM_HTTPLIB_LIBRARY} Threads::Threads)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _platform_net_link_test_server)
