add_executable(escape-soundgen ${CMAKE_SOURCE_DIR}/tools/escape-soundgen/main.cpp ${CMAKE_SOURCE_DIR}/tools/escape-soundgen/synth.cpp)
target_link_libraries(escape-soundgen PRIVATE nlohmann_json::nlohmann_json)
