# Reflection-driven XML records: the one place the game reaches pugixml.
add_module(platform_xml DIR src/platform/xml DEPS platform_core LIBS pugixml::pugixml)
