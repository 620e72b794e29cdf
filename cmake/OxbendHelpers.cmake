# oxbend_library(<target> <folder>...): a static library of every .cpp under the folders; an
# interface library (nothing to compile) while the folders hold none yet.
function(oxbend_library target)
  set(sources)
  foreach(folder ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
  endif()
endfunction()

# oxbend_link_layer(<target> <libraries>...): links the layers below, whichever kind of library
# oxbend_library made.
function(oxbend_link_layer target)
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${target} INTERFACE ${ARGN})
  else()
    target_link_libraries(${target} PUBLIC ${ARGN})
  endif()
endfunction()

# oxbend_test_folder(<folder> <libraries>...): one GoogleTest program for tests/<folder>,
# registered with CTest under the prefix "<folder>.": each test case on its own, or with
# OXBEND_TEST_SHARDS above 0 that many GoogleTest shards of the program ("<folder>.shard<n>"),
# which starts a sanitizer runtime a few times instead of once per case.
set(OXBEND_TEST_BATCH 8 CACHE STRING "Test files compiled together as one (0: a whole folder)")
set(OXBEND_TEST_SHARDS 0 CACHE STRING "GoogleTest shards per test program; 0 registers every test case")
function(oxbend_test_folder folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target ${folder}_tests)
  add_executable(${target} ${sources})
  # oxbend_tests builds every test program and only them (the sanitizer runs build no more).
  if(NOT TARGET oxbend_tests)
    add_custom_target(oxbend_tests)
  endif()
  add_dependencies(oxbend_tests ${target})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main Threads::Threads)
  # Most of a test file's compile time is parsing GoogleTest, the standard library and the
  # fixtures; compiled eight files at a time they are parsed once per eight. So the names in a
  # test file's anonymous namespace must differ from those of the other files of its folder
  # (OXBEND_TEST_BATCH=0 compiles each folder as one file, which shows every clash at once).
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${OXBEND_TEST_BATCH})
  # The source tree for tests that read committed samples (tests/support/source_tree_helpers.h), so a
  # test program finds them however it is started.
  target_compile_definitions(${target} PRIVATE OXBEND_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(OXBEND_TEST_SHARDS GREATER 0)
    math(EXPR last "${OXBEND_TEST_SHARDS} - 1")
    foreach(shard RANGE ${last})
      add_test(NAME ${folder}.shard${shard} COMMAND ${target}
               WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
      set_tests_properties(${folder}.shard${shard} PROPERTIES ENVIRONMENT
                           "GTEST_TOTAL_SHARDS=${OXBEND_TEST_SHARDS};GTEST_SHARD_INDEX=${shard}")
    endforeach()
  else()
    gtest_discover_tests(${target} TEST_PREFIX "${folder}." DISCOVERY_MODE PRE_TEST
                         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
endfunction()
