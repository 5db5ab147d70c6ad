# The link: frame scanning throughput and the turnaround from an invitation to the answer.
if(ZRX_BUILD_GUI)
  zrx_add_bench(zrx_link_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/LinkBench.cpp LIBS zrx_link util)
endif()
