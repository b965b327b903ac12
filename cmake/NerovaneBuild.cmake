# Flags and helpers shared by every target of the project.

# Output must not depend on the build: no contraction of float operations,
# no fast-math and no host-specific instructions.
add_library(nerovane_flags INTERFACE)
target_compile_options(nerovane_flags INTERFACE -ffp-contract=off -fno-fast-math)
# The sanitizer tree optimises the project's code too (asserts stay on): its tests play the game frame by
# frame, thousands of software-rasterised frames a run, which at -O0 took most of the suite's time. The sources
# of the tests and fuzz replays stay at -O0: they do little of the work, and optimised under the sanitizers they
# would be most of the build's time.
set(nerovane_test_folders "${PROJECT_SOURCE_DIR}/tests$<SEMICOLON>${PROJECT_SOURCE_DIR}/fuzz")
set(nerovane_optimised "$<NOT:$<IN_LIST:$<TARGET_PROPERTY:SOURCE_DIR>,${nerovane_test_folders}>>")
if(NEROVANE_SANITIZE)
    target_compile_options(nerovane_flags INTERFACE $<${nerovane_optimised}:-O2>
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(nerovane_flags INTERFACE -fsanitize=address,undefined)
    # Its programs carry the sanitizers and full debug information (a test program is 100-280 MB): the system
    # linker took several times as long as lld on each of its sixty, a good part of the tree's build. The other
    # trees keep the system linker a packager uses.
    include(CheckLinkerFlag)
    check_linker_flag(CXX -fuse-ld=lld NEROVANE_HAS_LLD)
    if(NEROVANE_HAS_LLD)
        add_link_options(-fuse-ld=lld)
    endif()
endif()
if(NEROVANE_FUZZ)
    target_compile_options(nerovane_flags INTERFACE -fsanitize=fuzzer-no-link)
endif()

# Warnings are errors in the project's own code only, and only where asked (the project's scripts and CI):
# a packager's newer compiler may warn about something new.
add_library(nerovane_warnings INTERFACE)
target_compile_options(nerovane_warnings INTERFACE -Wall -Wextra $<$<BOOL:${NEROVANE_WERROR}>:-Werror>
    -Wno-missing-field-initializers)
# g++ 12 with optimisation reports "literal" + std::string as an overlapping memcpy inside libstdc++, a
# false report gone in g++ 13.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(nerovane_warnings INTERFACE
        $<$<OR:$<NOT:$<CONFIG:Debug>>,$<AND:$<BOOL:${NEROVANE_SANITIZE}>,${nerovane_optimised}>>:-Wno-restrict>)
endif()

set(NEROVANE_LAYERS "" CACHE INTERNAL "")

# nerovane_add_layer(<name> [DEPS <targets>...]): one static library per
# folder of src/, made of every source below it.
function(nerovane_add_layer name)
    cmake_parse_arguments(L "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(nv_${name} STATIC ${sources})
    target_include_directories(nv_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(nv_${name} PUBLIC nerovane_flags ${L_DEPS} PRIVATE nerovane_warnings ${L_PRIVATE_DEPS})
    set(NEROVANE_LAYERS ${NEROVANE_LAYERS} ${name} CACHE INTERNAL "")
endfunction()

# nerovane_add_program(<name> <sources>... [DEPS <targets>...])
function(nerovane_add_program name)
    cmake_parse_arguments(P "" "" "DEPS" ${ARGN})
    add_executable(${name} ${P_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE nerovane_flags nerovane_warnings ${P_DEPS})
endfunction()
