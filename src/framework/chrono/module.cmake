add_module(framework_chrono DIR src/framework/chrono DEPS framework_extensions)
