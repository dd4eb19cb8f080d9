# CMake generated Testfile for 
# Source directory: /work/main/tests/framework
# Build directory: /work/main/build/tests/framework
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[cooperative_thread_test]=] "/work/main/build/tests/framework/cooperative_thread_test")
set_tests_properties([=[cooperative_thread_test]=] PROPERTIES  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false" TIMEOUT "300" _BACKTRACE_TRIPLES "/work/main/tests/CMakeLists.txt;9;add_test;/work/main/tests/framework/CMakeLists.txt;1;typorama_add_test;/work/main/tests/framework/CMakeLists.txt;0;")
add_test([=[anchored_layout_test]=] "/work/main/build/tests/framework/anchored_layout_test")
set_tests_properties([=[anchored_layout_test]=] PROPERTIES  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false" TIMEOUT "300" _BACKTRACE_TRIPLES "/work/main/tests/CMakeLists.txt;9;add_test;/work/main/tests/framework/CMakeLists.txt;2;typorama_add_test;/work/main/tests/framework/CMakeLists.txt;0;")
add_test([=[framework_core_test]=] "/work/main/build/tests/framework/framework_core_test")
set_tests_properties([=[framework_core_test]=] PROPERTIES  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false" TIMEOUT "300" _BACKTRACE_TRIPLES "/work/main/tests/CMakeLists.txt;9;add_test;/work/main/tests/framework/CMakeLists.txt;3;typorama_add_test;/work/main/tests/framework/CMakeLists.txt;0;")
