zrx_add_fuzz(image_runner_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ImageRunnerFuzz.cpp LIBS zrx_sim)
