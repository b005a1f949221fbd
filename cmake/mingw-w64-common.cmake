# What both Windows cross builds share, for Debian's mingw-w64 with the posix thread model
# (which has std::thread and std::mutex). The architecture's toolchain file sets
# CMAKE_SYSTEM_PROCESSOR first and includes this file.
set(CMAKE_SYSTEM_NAME Windows)
set(ZABRO_MINGW_TRIPLE ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32)

set(CMAKE_C_COMPILER ${ZABRO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZABRO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZABRO_MINGW_TRIPLE}-windres)

# A Qt cross-built for the target (scripts/build-qt-windows.sh) lies outside the toolchain's
# own root: -DZABRO_WINDOWS_QT=its prefix.
set(CMAKE_FIND_ROOT_PATH /usr/${ZABRO_MINGW_TRIPLE} ${ZABRO_WINDOWS_QT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs without Qt run under Wine without the toolchain's DLLs beside them. With Qt,
# whose DLLs use the toolchain's run-time DLLs, the program uses the same ones.
if(ZABRO_WITHOUT_QT)
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
