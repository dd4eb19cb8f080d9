# Additional clean files
cmake_minimum_required(VERSION 3.16)

if("${CONFIG}" STREQUAL "" OR "${CONFIG}" STREQUAL "RelWithDebInfo")
  file(REMOVE_RECURSE
  "src/CMakeFiles/typorama_autogen.dir/AutogenUsed.txt"
  "src/CMakeFiles/typorama_autogen.dir/ParseCache.txt"
  "src/CMakeFiles/typorama_core_autogen.dir/AutogenUsed.txt"
  "src/CMakeFiles/typorama_core_autogen.dir/ParseCache.txt"
  "src/CMakeFiles/typorama_ui_autogen.dir/AutogenUsed.txt"
  "src/CMakeFiles/typorama_ui_autogen.dir/ParseCache.txt"
  "src/typorama_autogen"
  "src/typorama_core_autogen"
  "src/typorama_ui_autogen"
  "tests/framework/CMakeFiles/anchored_layout_test_autogen.dir/AutogenUsed.txt"
  "tests/framework/CMakeFiles/anchored_layout_test_autogen.dir/ParseCache.txt"
  "tests/framework/CMakeFiles/cooperative_thread_test_autogen.dir/AutogenUsed.txt"
  "tests/framework/CMakeFiles/cooperative_thread_test_autogen.dir/ParseCache.txt"
  "tests/framework/CMakeFiles/framework_core_test_autogen.dir/AutogenUsed.txt"
  "tests/framework/CMakeFiles/framework_core_test_autogen.dir/ParseCache.txt"
  "tests/framework/anchored_layout_test_autogen"
  "tests/framework/cooperative_thread_test_autogen"
  "tests/framework/framework_core_test_autogen"
  )
endif()
