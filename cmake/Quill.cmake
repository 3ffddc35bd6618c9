# Helpers shared by the CMake files of the platform libraries, the tests and the benchmarks.

set(QUILL_WARNINGS -Wall -Wextra -Wno-unused-parameter)
set(QUILL_FORMS_DIR ${PROJECT_SOURCE_DIR}/forms)

# The Ninja build of Qt's moc step (CMake 3.25) does not rerun when a glob brings a new header into a target,
# so a new Q_OBJECT class would not be moc'ed in an existing build folder. When a target's list of sources
# changes, its moc step's timestamp is removed so that the step runs again.
function(quill_autogen_follows_sources target)
  get_target_property(sources ${target} SOURCES)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  string(REPLACE ";" "\n" content "${sources}")
  set(previous "")
  if(EXISTS ${list_file})
    file(READ ${list_file} previous)
  endif()
  if(NOT previous STREQUAL content)
    file(WRITE ${list_file} "${content}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()

# Adds every direct sub-folder of DIR that has a CMakeLists.txt, in name order.
function(quill_add_subdirectories dir)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/${dir} ${PROJECT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(EXISTS ${PROJECT_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()

# quill_platform_library(NAME DEPENDS targets...)
# One static library from the sources of the calling folder; its headers are included as <NAME/Header.h>.
function(quill_platform_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
                                      ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(platform_${name} STATIC ${sources})
  target_include_directories(platform_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src/platform)
  target_link_libraries(platform_${name} PUBLIC ${ARG_DEPENDS})
  target_compile_options(platform_${name} PRIVATE ${QUILL_WARNINGS})
  set_target_properties(platform_${name} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON)
  quill_autogen_follows_sources(platform_${name})
endfunction()

# The system's own code: every unit under src/ outside platform/ and main.cpp, with the .ui forms of forms/.
function(quill_add_core_library)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h)
  list(FILTER sources EXCLUDE REGEX "/src/platform/")
  list(FILTER sources EXCLUDE REGEX "/src/app/main\\.cpp$")
  file(GLOB forms CONFIGURE_DEPENDS ${QUILL_FORMS_DIR}/*.ui)
  file(GLOB resources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/*.qrc)
  add_library(quillarest_core STATIC ${sources} ${forms} ${resources})
  target_include_directories(quillarest_core PUBLIC ${PROJECT_SOURCE_DIR}/src)
  set(platform_libs)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/src/platform ${PROJECT_SOURCE_DIR}/src/platform/*)
  foreach(child IN LISTS children)
    if(TARGET platform_${child})
      list(APPEND platform_libs platform_${child})
    endif()
  endforeach()
  target_link_libraries(quillarest_core PUBLIC ${platform_libs}
                        Qt6::Widgets Qt6::PrintSupport Qt6::Network PkgConfig::MARIADB)
  target_compile_options(quillarest_core PRIVATE ${QUILL_WARNINGS})
  set_target_properties(quillarest_core PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON
                        AUTOUIC_SEARCH_PATHS ${QUILL_FORMS_DIR})
  quill_autogen_follows_sources(quillarest_core)
endfunction()

# quill_test(NAME LIBS targets...)
# One GoogleTest program from the .cpp files of the calling folder; each test case becomes one CTest test.
# In the sanitizer build (cmake/Sanitize.cmake) a suite outside QUILL_SANITIZE_SUITES is defined but neither
# built nor run, so that what its folder says of it still holds.
function(quill_test name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(QUILL_SANITIZE)
    if(NOT name IN_LIST QUILL_SANITIZE_SUITES)
      add_executable(test_${name} EXCLUDE_FROM_ALL ${sources})
      return()
    endif()
    list(APPEND sources ${QUILL_SANITIZER_DEFAULTS})
    add_dependencies(sanitized_suites test_${name})
  endif()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} test_support GTest::gtest GTest::gmock)
  target_compile_options(test_${name} PRIVATE ${QUILL_WARNINGS}
                         -include ${PROJECT_SOURCE_DIR}/tests/support/QtPrinters.h)
  set_target_properties(test_${name} PROPERTIES AUTOMOC ON AUTOUIC ON AUTOUIC_SEARCH_PATHS ${QUILL_FORMS_DIR})
  quill_autogen_follows_sources(test_${name})
  gtest_discover_tests(test_${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()

# quill_bench(NAME LIBS targets...): one benchmark program from NAME.cpp of the calling folder.
function(quill_bench name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(bench_${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  target_link_libraries(bench_${name} PRIVATE ${ARG_LIBS})
  target_compile_options(bench_${name} PRIVATE ${QUILL_WARNINGS})
  set_target_properties(bench_${name} PROPERTIES AUTOMOC ON)
endfunction()
