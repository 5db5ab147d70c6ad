# Recomputation of the phase store after one edit, on the largest project the model allows.
zrx_add_bench(zrx_phases_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/PhasesBench.cpp LIBS zrx_model)
