zrx_add_fuzz(adaptive_block_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/AdaptiveBlockFuzz.cpp LIBS zrx_files)
