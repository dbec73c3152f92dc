# Small helpers so that each folder's CMakeLists stays a few lines long and a
# new source file needs no edit of any build file.

# vexorin_library(NAME DIR [DEPS ...]): a static library of every *.cpp in DIR
# (not recursive), with the project root on the include path.
function(vexorin_library name dir)
    file(GLOB _srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
    add_library(${name} STATIC ${_srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    if(ARGN)
        target_link_libraries(${name} PUBLIC ${ARGN})
    endif()
endfunction()

# vexorin_gtest(NAME DIR [DEPS ...]): one GoogleTest executable of every
# *_test.cpp in DIR, registered with CTest test by test.
function(vexorin_gtest name dir)
    file(GLOB _srcs CONFIGURE_DEPENDS ${dir}/*_test.cpp)
    if(NOT _srcs)
        return()
    endif()
    add_executable(${name} ${_srcs})
    target_link_libraries(${name} PRIVATE vexorin_testsupport GTest::gtest_main GTest::gmock ${ARGN})
    gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "VEXORIN_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# vexorin_qt_library(NAME DIR [DEPS ...]): like vexorin_library, for a Qt
# Widgets folder (moc runs on the headers beside the sources).
function(vexorin_qt_library name dir)
    file(GLOB _srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc)
    list(REMOVE_ITEM _srcs ${dir}/main.cpp)
    add_library(${name} STATIC ${_srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${name} PUBLIC Qt6::Widgets ${ARGN})
    # A header added later must make moc run again in an existing build.
    file(GLOB _headers CONFIGURE_DEPENDS ${dir}/*.h)
    set_property(TARGET ${name} APPEND PROPERTY AUTOGEN_TARGET_DEPENDS ${_headers})
    # The Qt headers of most widget sources, compiled once: by the first Qt
    # library, reused by the others.
    get_property(_pch GLOBAL PROPERTY VEXORIN_QT_PCH_TARGET)
    if(NOT _pch)
        set_property(GLOBAL PROPERTY VEXORIN_QT_PCH_TARGET ${name})
        target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/gui/common/widgets_pch.h)
    else()
        target_precompile_headers(${name} REUSE_FROM ${_pch})
    endif()
endfunction()
