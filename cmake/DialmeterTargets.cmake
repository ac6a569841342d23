# Shared helpers for the project's targets.

# Warnings for the project's own code (never for third-party code); errors in every Debug build
# and in the sanitizer build.
function(dm_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wconversion -Wsign-conversion
                                             -Wnon-virtual-dtor -Woverloaded-virtual -Wnull-dereference)
    if(DIALMETER_SANITIZE)
        target_compile_options(${target} PRIVATE -Werror)
    else()
        target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-Werror>)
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

# A plug-in module that a program opens with dlopen (winglue/PluginModule.h) only when it needs it:
# it holds LIBS and shows only its entry. Built beside the programs, installed in the library
# directory (DIALMETER_PLUGIN_DIR) where a program finds it from its own directory.
#   dm_plugin(NAME target FILE file-name SOURCES src... LIBS lib...)
function(dm_plugin)
    cmake_parse_arguments(A "" "NAME;FILE" "SOURCES;LIBS" ${ARGN})
    add_library(${A_NAME} MODULE ${A_SOURCES})
    target_link_libraries(${A_NAME} PRIVATE ${A_LIBS})
    target_link_options(${A_NAME} PRIVATE -Wl,--exclude-libs,ALL)
    if(NOT DIALMETER_SANITIZE AND NOT DIALMETER_FUZZ)
        # A symbol the module lacks shows now rather than when a program loads it. (A sanitizer's
        # runtime comes with the program, so sanitized modules are left open.)
        target_link_options(${A_NAME} PRIVATE -Wl,--no-undefined)
    endif()
    dm_warnings(${A_NAME})
    set_target_properties(${A_NAME} PROPERTIES
        PREFIX "" OUTPUT_NAME ${A_FILE} CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
    install(TARGETS ${A_NAME} LIBRARY DESTINATION ${DIALMETER_PLUGIN_DIR})
endfunction()

# What every test program runs with: besides the locale and the time zone, a home, XDG folders, a
# system root for the dial-up back ends (DIALMETER_SYSTEM_ROOT), a hooks' state folder and a
# system bus of the build tree's own, all empty, so that no test reads or writes the machine's own
# dial-up state or the user's files, and a program a test starts does the same.
set(DM_TEST_HOME ${CMAKE_BINARY_DIR}/test-home)
set(DM_TEST_ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;TZ=UTC;HOME=${DM_TEST_HOME};XDG_CONFIG_HOME=${DM_TEST_HOME}/config;XDG_DATA_HOME=${DM_TEST_HOME}/data;XDG_STATE_HOME=${DM_TEST_HOME}/state;XDG_CACHE_HOME=${DM_TEST_HOME}/cache;DIALMETER_SYSTEM_ROOT=${DM_TEST_HOME}/system;DIALMETER_STATE_DIR=${DM_TEST_HOME}/system/run/dialmeter;DBUS_SYSTEM_BUS_ADDRESS=unix:path=${DM_TEST_HOME}/system/run/dbus/system_bus_socket")
file(MAKE_DIRECTORY ${DM_TEST_HOME})

# One test program per DIR/*_test.cpp, each linked with LIBS and registered with CTest under one
# label (`ctest -L gui`):
#   unit     logic in one process (the default)
#   gui      windows on the offscreen platform (the default with QT)
#   process  tests that start or kill processes of their own (name their programs after PROCESS)
#   e2e      the installed pieces working together (the hooks' script test)
#   fuzz     the replay of the fuzz corpora (fuzz/CMakeLists.txt)
# QT programs get one QApplication and the helpers of testsupport/QtTest.h from testsupport_qt.
#   dm_tests(DIR dir LIBS lib... [QT] [LABEL label] [PROCESS name_test...])
function(dm_tests)
    if(NOT DIALMETER_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(A "QT" "DIR;LABEL" "LIBS;PROCESS" ${ARGN})
    if(NOT A_LABEL)
        set(A_LABEL unit)
        if(A_QT)
            set(A_LABEL gui)
        endif()
    endif()
    if(NOT A_LABEL MATCHES "^(unit|gui|process|e2e|fuzz)$")
        message(FATAL_ERROR "dm_tests: LABEL ${A_LABEL} is none of unit, gui, process, e2e, fuzz")
    endif()
    set(main GTest::gtest_main)
    if(A_QT)
        set(main testsupport_qt)
    endif()
    file(GLOB tests CONFIGURE_DEPENDS ${A_DIR}/*_test.cpp)
    file(GLOB support CONFIGURE_DEPENDS ${A_DIR}/support/*.cpp)
    foreach(test ${tests})
        get_filename_component(name ${test} NAME_WE)
        get_filename_component(module ${A_DIR} DIRECTORY)
        get_filename_component(module ${module} NAME)
        set(target ${module}_${name})
        add_executable(${target} ${test} ${support})
        target_include_directories(${target} PRIVATE ${A_DIR})
        target_link_libraries(${target} PRIVATE ${A_LIBS} GTest::gtest ${main})
        target_compile_definitions(${target} PRIVATE DM_TEST_DATA="${A_DIR}/data" DM_BINARY_DIR="${CMAKE_BINARY_DIR}")
        dm_warnings(${target})
        set(label ${A_LABEL})
        if(name IN_LIST A_PROCESS)
            set(label process)
        endif()
        gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
            PROPERTIES ENVIRONMENT "${DM_TEST_ENVIRONMENT}" LABELS ${label})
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
