# Adaptive control with the most detectors a project may hold (128): the project-file block
# written and read, the image section built and written.
zrx_add_bench(zrx_adaptive_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/AdaptiveBench.cpp LIBS zrx_files)
# The day-plan tree over the largest plans a file holds (255 plans of 84 entries).
if(ZRX_BUILD_GUI)
  zrx_add_bench(zrx_plan_tree_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/PlanTreeBench.cpp LIBS zrx_app_ui)
endif()
