# Shared helpers for the project's targets.

# Warnings for the project's own code (never for third-party code); errors in the test build.
function(dm_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wconversion -Wsign-conversion
                                             -Wnon-virtual-dtor -Woverloaded-virtual -Wnull-dereference)
    if(DIALMETER_SANITIZE)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# A static library from the .cpp files of DIR/src with the public headers in DIR/include.
#   dm_library(NAME name DIR dir [DEPS lib...] [PRIVATE_DEPS lib...])
function(dm_library)
    cmake_parse_arguments(A "" "NAME;DIR" "DEPS;PRIVATE_DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${A_DIR}/src/*.cpp)
    add_library(${A_NAME} STATIC ${sources})
    target_include_directories(${A_NAME} PUBLIC ${A_DIR}/include PRIVATE ${A_DIR}/src)
    target_link_libraries(${A_NAME} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
    dm_warnings(${A_NAME})
endfunction()

# One test program per DIR/*_test.cpp, each linked with LIBS and registered with CTest.
#   dm_tests(DIR dir LIBS lib... [QT])
function(dm_tests)
    if(NOT DIALMETER_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(A "QT" "DIR" "LIBS" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${A_DIR}/*_test.cpp)
    file(GLOB support CONFIGURE_DEPENDS ${A_DIR}/support/*.cpp)
    foreach(test ${tests})
        get_filename_component(name ${test} NAME_WE)
        get_filename_component(module ${A_DIR} DIRECTORY)
        get_filename_component(module ${module} NAME)
        set(target ${module}_${name})
        add_executable(${target} ${test} ${support})
        target_include_directories(${target} PRIVATE ${A_DIR})
        target_link_libraries(${target} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main)
        target_compile_definitions(${target} PRIVATE DM_TEST_DATA="${A_DIR}/data" DM_BINARY_DIR="${CMAKE_BINARY_DIR}")
        dm_warnings(${target})
        gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
            PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;TZ=UTC")
    endforeach()
endfunction()

# A Google Benchmark program: dm_bench(NAME name SOURCES src... LIBS lib...)
function(dm_bench)
    cmake_parse_arguments(A "" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${A_NAME} ${A_SOURCES})
    target_include_directories(${A_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/bench/common)
    target_link_libraries(${A_NAME} PRIVATE ${A_LIBS} benchmark::benchmark)
    dm_warnings(${A_NAME})
endfunction()
