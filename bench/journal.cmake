# The event journal: decoding a full journal memory and its CSV export.
if(ZRX_BUILD_GUI)
  zrx_add_bench(zrx_journal_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/JournalBench.cpp LIBS zrx_portage_core)
endif()
