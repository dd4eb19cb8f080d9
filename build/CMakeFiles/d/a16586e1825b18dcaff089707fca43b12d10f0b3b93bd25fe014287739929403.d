src/typorama_core_autogen/timestamp: \
  /work/main/src/CMakeLists.txt \
  /work/main/src/framework/exceptions.cpp \
  /work/main/src/framework/exceptions.h \
  /work/main/src/framework/folder_item.cpp \
  /work/main/src/framework/folder_item.h \
  /work/main/src/platform/gdi32.cpp \
  /work/main/src/platform/gdi32.h \
  /work/main/src/platform/installed_fonts_key.cpp \
  /work/main/src/platform/installed_fonts_key.h \
  /work/main/src/platform/linux_gdi32.cpp \
  /work/main/src/platform/linux_gdi32.h \
  /work/main/src/platform/native_library.h \
  /work/main/src/platform/recording_gdi32.cpp \
  /work/main/src/platform/recording_gdi32.h \
  /work/main/src/platform/system_folders.cpp \
  /work/main/src/platform/system_folders.h \
  /usr/bin/cmake
