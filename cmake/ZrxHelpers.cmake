# zrx_add_gtest(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS l] [ENV VAR=VALUE...])
function(zrx_add_gtest name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Settings written by a test land in the build tree, never in the user's own ~/.config.
  set(env "QT_QPA_PLATFORM=offscreen;ZRX_SOURCE_DIR=${PROJECT_SOURCE_DIR};ZRX_BIN_DIR=${ZRX_BIN_DIR}"
          "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/tests/config")
  if(A_ENV)
    list(APPEND env ${A_ENV})
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
  if(A_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${A_LABELS}")
  endif()
endfunction()

# zrx_add_bench(NAME SOURCES ... LIBS ...)
function(zrx_add_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# zrx_add_fuzz(NAME SOURCES ... LIBS ... [SEEDS dir])
# With ZRX_FUZZ (clang) the target is a libFuzzer binary. Otherwise it links a small
# driver that replays the seed files, and the replay runs as a test so every reader
# keeps compiling and stays crash-free on its seeds.
function(zrx_add_fuzz name)
  cmake_parse_arguments(A "" "SEEDS" "SOURCES;LIBS" ${ARGN})
  set(seeds ${A_SEEDS})
  if(NOT seeds)
    set(seeds ${PROJECT_SOURCE_DIR}/fuzz/seeds/${name})
  endif()
  # scripts/fuzz.sh reads the list of targets and their seeds from the build.
  set_property(GLOBAL APPEND PROPERTY ZRX_FUZZ_TARGETS "${name}\t${seeds}")
  if(ZRX_FUZZ)
    add_executable(${name} ${A_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  else()
    add_executable(${name} ${A_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/ReplayMain.cpp)
    if(ZRX_BUILD_TESTS)
      add_test(NAME ${name}_replay COMMAND ${name} ${seeds})
      set_tests_properties(${name}_replay PROPERTIES TIMEOUT 300)
    endif()
  endif()
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()

# zrx_install_command_link(NAME): bin/NAME, a relative symbolic link to the installed program folder's NAME.
# The programs find their folder through the real path of their executable, so they load plug-ins and
# Portage from there, never from bin/.
function(zrx_install_command_link name)
  install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${bin}\")
    file(CREATE_LINK \"../${ZRX_INSTALL_APPDIR}/${name}\" \"\${bin}/${name}\" SYMBOLIC)
    message(STATUS \"Installing: \${bin}/${name} -> ../${ZRX_INSTALL_APPDIR}/${name}\")")
endfunction()
