zrx_add_fuzz(project_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ProjectFileFuzz.cpp LIBS zrx_files)
# The reader creates controllers from the shipped model plug-ins: the replay test uses the
# ones of its own build; a libFuzzer run is pointed at a folder of them with ZRX_BIN_DIR.
if(NOT ZRX_FUZZ)
  add_dependencies(project_fuzz zrx_cml)
  if(ZRX_BUILD_TESTS)
    set_tests_properties(project_fuzz_replay PROPERTIES ENVIRONMENT "ZRX_BIN_DIR=${ZRX_BIN_DIR}")
  endif()
endif()
