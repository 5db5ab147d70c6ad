zrx_add_fuzz(scheme_objects_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/SchemeObjectsFuzz.cpp LIBS zrx_files)
