# Programming: a full 32 KB write and verify against the emulator at 10416 bit/s.
if(ZRX_BUILD_GUI)
  zrx_add_bench(zrx_portage_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/PortageBench.cpp LIBS zrx_portage_core zrx_emu)
endif()
