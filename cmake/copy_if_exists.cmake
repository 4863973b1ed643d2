# cmake -DSRC=<file> -DDST=<file> -P copy_if_exists.cmake
if(EXISTS "${SRC}")
  file(COPY_FILE "${SRC}" "${DST}" ONLY_IF_DIFFERENT)
endif()
