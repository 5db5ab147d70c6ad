# The link's receive path: frame scanning of random byte batches.
if(ZRX_BUILD_GUI)
  zrx_add_fuzz(zrx_dao_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/DAOFuzz.cpp LIBS zrx_link)
endif()
