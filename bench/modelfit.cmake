# The model check and the automatic cut on the largest project the editors allow.
zrx_add_bench(zrx_modelfit_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/ModelFitBench.cpp LIBS zrx_model)
