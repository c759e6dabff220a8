add_module(framework_core DIR src/framework/core DEPS platform_core framework_extensions)
