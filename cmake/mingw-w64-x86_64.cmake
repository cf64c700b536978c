# Cross-builds the Windows program with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix): 64-bit,
# the POSIX thread model (std::thread), the C and C++ run times linked in, so that the .exe needs
# no DLL beside it. Tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TALVO_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TALVO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TALVO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TALVO_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TALVO_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -static takes libstdc++, libgcc and winpthread into the program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Programs built here run through Wine: test discovery and ctest both.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
