# Warnings for the project's own code. Generated and third-party sources do
# not get them: their warnings are not ours to mend.
set(OSTREVO_WARNINGS -Wall -Wextra -Wshadow)
if(OSTREVO_WERROR)
  list(APPEND OSTREVO_WARNINGS -Werror)
endif()

# ostrevo_warnings(<target>): our warnings on every source of a target that
# holds only our own code (programs, tests, plug-ins).
function(ostrevo_warnings target)
  target_compile_options(${target} PRIVATE ${OSTREVO_WARNINGS})
endfunction()

# A plug-in module for a Linux program that loads the driver module as a host
# does (the road benchmark, the export-driving fuzz target): both modules are
# built beside the program, which exports its CvNew and CvDelete to the driver.
function(ostrevo_host_program_plugin plugin source host)
  add_library(${plugin} MODULE ${source})
  ostrevo_warnings(${plugin})
  target_include_directories(${plugin} PRIVATE ${OSTREVO_PLUGIN_HEADER_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_link_options(${plugin} PRIVATE -Wl,-Bsymbolic)
  add_dependencies(${host} Ostrevo ${plugin})
  target_link_libraries(${host} PRIVATE ${CMAKE_DL_LIBS})
  target_link_options(${host} PRIVATE LINKER:--export-dynamic-symbol=CvNew LINKER:--export-dynamic-symbol=CvDelete)
endfunction()

# Each library's public include folder holds one link, named after its source
# folder, to that folder alone: a library that does not link another cannot
# include its headers.
set(OSTREVO_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/include)

# ostrevo_library(<name> [FOLDERS <extra subfolders>...] [DEPENDS <targets>...] [SYSTEM <libs>...])
# One static library per source folder, made of every .cpp and .c file in it
# (and in the named subfolders that belong to it).
function(ostrevo_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;DEPENDS;SYSTEM" ${ARGN})
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(folder ${ARG_FOLDERS})
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.c)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})

  file(RELATIVE_PATH rel ${OSTREVO_SOURCE_ROOT} ${CMAKE_CURRENT_SOURCE_DIR})
  set(include_dir ${OSTREVO_INCLUDE_ROOT}/${name})
  get_filename_component(link_parent ${include_dir}/${rel} DIRECTORY)
  file(MAKE_DIRECTORY ${link_parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${include_dir}/${rel} SYMBOLIC)

  if(sources)
    add_library(${name} STATIC ${sources})
    set_source_files_properties(${sources} PROPERTIES COMPILE_OPTIONS "${OSTREVO_WARNINGS}")
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${include_dir})
  target_link_libraries(${name} ${scope} ${ARG_DEPENDS} ${ARG_SYSTEM})
endfunction()

# ostrevo_test(<name> DIR <folder> LIBS <targets>...)
# One test program per test folder: Wine start-up costs a second per program,
# so each program runs once as a whole.
function(ostrevo_test name)
  cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  ostrevo_warnings(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ostrevo_test_support GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endfunction()

# GoogleTest: the installed package where it matches the compiler, else built
# from the Debian source folder (always so for the cross build).
macro(ostrevo_find_gtest)
  if(NOT CMAKE_CROSSCOMPILING)
    find_package(GTest CONFIG QUIET)
  endif()
  if(NOT TARGET GTest::gtest_main OR NOT TARGET GTest::gmock)
    set(OSTREVO_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest source folder")
    if(NOT EXISTS ${OSTREVO_GTEST_SOURCE}/CMakeLists.txt)
      message(FATAL_ERROR "GoogleTest not found: install libgtest-dev and libgmock-dev, or googletest "
                          "(source), or set OSTREVO_GTEST_SOURCE")
    endif()
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
    add_subdirectory(${OSTREVO_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  endif()
endmacro()
