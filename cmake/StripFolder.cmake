# cmake -DSTRIP=... -DFOLDER=... -P StripFolder.cmake: drops the symbols of every program and
# DLL in the folder (the Qt and run-time DLLs come with theirs: 60 MB in place of 26).
file(GLOB_RECURSE binaries ${FOLDER}/*.exe ${FOLDER}/*.dll)
if(binaries)
  execute_process(COMMAND ${STRIP} --strip-unneeded ${binaries} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "strip failed on ${FOLDER}")
  endif()
endif()
