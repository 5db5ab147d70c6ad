# BZX packing of a names blob, and resolving every minute of a year through the plans (the
# time diagram, the report and the emulator ask this).
zrx_add_bench(zrx_plans_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/PlansBench.cpp LIBS zrx_files)
