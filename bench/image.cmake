# Building a controller configuration image: whole, layout alone, and the audit.
zrx_add_bench(zrx_image_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/ImageBench.cpp LIBS zrx_files)
