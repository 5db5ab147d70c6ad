# A day of the largest template through the image runner, and beside the model's time line.
zrx_add_bench(zrx_sim_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/SimBench.cpp LIBS zrx_sim)
