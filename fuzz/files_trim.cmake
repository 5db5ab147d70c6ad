zrx_add_fuzz(trim_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/TrimFuzz.cpp LIBS zrx_files
             SEEDS ${PROJECT_SOURCE_DIR}/fuzz/seeds/image_fuzz)
