find_package(Threads REQUIRED)
add_module(platform_net DIR src/platform/net DEPS platform_core LIBS CURL::libcurl Threads::Threads)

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
