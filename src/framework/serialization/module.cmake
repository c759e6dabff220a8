add_module(framework_serialization DIR src/framework/serialization DEPS framework_core LIBS nlohmann_json::nlohmann_json)
