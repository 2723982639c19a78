# clang 14 knows no execution character set but UTF-8, while the game's narrow literals are GBK
# (GCC: -fexec-charset=GB18030). lumen-gbk-clang (gbk-clang/GbkClang.cpp, built here when its source
# is newer) compiles each unit from its include-expanded text with those literals spelt as escapes
# of their GB18030 bytes, so a clang build has the same bytes as a GCC one.
set(LUMEN_GBK_CLANG_SOURCE ${CMAKE_CURRENT_LIST_DIR}/gbk-clang/GbkClang.cpp)
set(LUMEN_GBK_CLANG ${CMAKE_BINARY_DIR}/lumen-gbk-clang)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${LUMEN_GBK_CLANG_SOURCE})
if(NOT EXISTS ${LUMEN_GBK_CLANG} OR ${LUMEN_GBK_CLANG_SOURCE} IS_NEWER_THAN ${LUMEN_GBK_CLANG})
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -O2 -Wall -Wextra -Werror
                          -o ${LUMEN_GBK_CLANG} ${LUMEN_GBK_CLANG_SOURCE}
                  RESULT_VARIABLE gbk_clang_result ERROR_VARIABLE gbk_clang_error)
  if(gbk_clang_result)
    message(FATAL_ERROR "cannot build lumen-gbk-clang:\n${gbk_clang_error}")
  endif()
endif()

if(CCACHE_PROGRAM AND CMAKE_CXX_COMPILER_LAUNCHER STREQUAL CCACHE_PROGRAM)
  # Behind ccache, which calls it for a compile it has not kept: a hit costs no rewrite. ccache
  # does not hash its prefix, so the tool's source is hashed instead: no object from a build
  # without it (or from an older tool) is taken.
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_PREFIX=${LUMEN_GBK_CLANG}
      CCACHE_EXTRAFILES=${LUMEN_GBK_CLANG_SOURCE} ${CCACHE_PROGRAM})
else()
  list(APPEND CMAKE_CXX_COMPILER_LAUNCHER ${LUMEN_GBK_CLANG})
endif()
