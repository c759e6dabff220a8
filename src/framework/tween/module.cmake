add_module(framework_tween DIR src/framework/tween DEPS framework_chrono framework_extensions platform_ui)
