zrx_add_bench(projectfile_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ProjectFileBench.cpp LIBS zrx_templates)
add_dependencies(projectfile_bench zrx_cml)
target_compile_definitions(projectfile_bench PRIVATE
  ZRX_BIN_DIR="${ZRX_BIN_DIR}/"
  ZRX_TEMPLATES_DIR="${PROJECT_SOURCE_DIR}/tools/templates/Шаблоны перекрестков/")
