# The scheme: the largest objects block written and read; one 800 × 800 frame of 1,000
# trajectories of 76 points over a 2,000-pixel plan; a report picture with its GIF.
zrx_add_bench(zrx_scheme_blocks_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/SchemeBlocksBench.cpp LIBS zrx_files)
if(TARGET zrx_scheme_render)
  zrx_add_bench(zrx_scheme_render_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/SchemeRenderBench.cpp LIBS zrx_scheme_render)
endif()
