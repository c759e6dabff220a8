# escape-records: reads, checks, rewrites and summarises save files.
add_executable(escape-records ${CMAKE_SOURCE_DIR}/tools/escape-records/main.cpp)
link_modules(escape-records game_persistence)
