src/typorama_core_autogen/timestamp: \
  /work/main/src/CMakeLists.txt \
  /work/main/src/framework/exceptions.cpp \
  /work/main/src/framework/exceptions.h \
  /usr/bin/cmake
