# The journal decoder and the crash-list display and file reader on arbitrary bytes.
if(ZRX_BUILD_GUI)
  zrx_add_fuzz(journal_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/JournalFuzz.cpp LIBS zrx_portage_core
               SEEDS ${PROJECT_SOURCE_DIR}/tests/portage/samples)
  zrx_add_fuzz(crash_list_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/CrashListFuzz.cpp LIBS zrx_portage_core
               SEEDS ${PROJECT_SOURCE_DIR}/tests/portage/samples)
endif()
