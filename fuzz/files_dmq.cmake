zrx_add_fuzz(dmq_section_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/DmqSectionFuzz.cpp LIBS zrx_files)
