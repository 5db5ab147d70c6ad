# The phase editors on the largest project: every cell of the expanded working grid, and one
# minimum-time edit through the grid's rules and the time line.
if(ZRX_BUILD_GUI)
  zrx_add_bench(zrx_editors_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/EditorsBench.cpp LIBS zrx_app_core)
endif()
# One moment spin step on the Направления page of 255 directions, through to the repainted view.
if(ZRX_BUILD_GUI)
  zrx_add_bench(zrx_trends_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/TrendsPageBench.cpp LIBS zrx_app_ui)
endif()
