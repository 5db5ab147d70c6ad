zrx_add_fuzz(bzx_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/BZXFuzz.cpp LIBS zrx_files)
