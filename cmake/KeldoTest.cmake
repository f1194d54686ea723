# keldo_add_test(name SOURCES a.cpp b.cpp [UI] [LIBS ...]): one GoogleTest executable run by CTest.
# Core tests get a QCoreApplication, UI tests a QApplication on Qt's offscreen platform
# (tests/support). Every test sees KELDO_SOURCE_DIR (fixtures) and KELDO_BINARY_DIR
# (built programs such as listconv and keldo) as compile definitions.
set(KELDO_TEST_SUPPORT ${CMAKE_SOURCE_DIR}/tests/support)
function(keldo_add_test name)
    cmake_parse_arguments(T "UI" "" "SOURCES;LIBS" ${ARGN})
    if(T_UI)
        add_executable(${name} ${T_SOURCES} ${KELDO_TEST_SUPPORT}/guimain.cpp)
        target_link_libraries(${name} PRIVATE keldo_ui Qt6::Test GTest::gtest ${T_LIBS})
    else()
        add_executable(${name} ${T_SOURCES} ${KELDO_TEST_SUPPORT}/coremain.cpp)
        target_link_libraries(${name} PRIVATE keldo_core GTest::gtest ${T_LIBS})
    endif()
    target_include_directories(${name} PRIVATE ${KELDO_TEST_SUPPORT})
    target_compile_definitions(${name} PRIVATE
        KELDO_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KELDO_BINARY_DIR="${CMAKE_BINARY_DIR}/bin")
    # One value only: a list here would be split into property names. The sanitizer
    # options come from scripts/test.sh.
    if(T_UI)
        set(label ui)
    else()
        set(label core)
    endif()
    gtest_discover_tests(${name}
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS ${label}
        DISCOVERY_TIMEOUT 60)
endfunction()
