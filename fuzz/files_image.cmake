zrx_add_fuzz(image_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ImageFuzz.cpp LIBS zrx_files)
