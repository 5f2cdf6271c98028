# What `cmake --install` puts under the prefix: the libraries, the headers
# under include/quellar/<folder>/, the quellar-export program, the CMake
# package (QuellarConfig.cmake, its version file and the quellar:: targets)
# and quellar.pc for pkg-config.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QUELLAR_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Quellar)

# The installed headers: every public header of the library folders, and the
# headers of a folder's detail/ that those include, followed to the end. The
# client's detail headers, which include <mysql.h>, are never reached from a
# public header, and the package test checks that none is installed.
set(quellar_header_queue)
foreach(dir core client server query table workbook import platform platform/automation export)
  file(GLOB public RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/quellar/${dir}/*.h)
  list(APPEND quellar_header_queue ${public})
endforeach()
set(quellar_headers)
while(quellar_header_queue)
  list(POP_FRONT quellar_header_queue header)
  if(header IN_LIST quellar_headers)
    continue()
  endif()
  list(APPEND quellar_headers ${header})
  file(STRINGS ${PROJECT_SOURCE_DIR}/${header} includes REGEX "^#include \"[a-z_/]+\\.h\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^#include \"([a-z_/]+\\.h)\".*" "\\1" included "${line}")
    if(EXISTS ${PROJECT_SOURCE_DIR}/${included})
      list(APPEND quellar_header_queue ${included})
    endif()
  endforeach()
endwhile()
foreach(header ${quellar_headers})
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${folder})
endforeach()

install(TARGETS quellar quellar_core quellar_client quellar_table quellar_workbook quellar_platform
                quellar_automation quellar_import
  EXPORT QuellarTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
if(QUELLAR_PROGRAMS)
  install(TARGETS quellar-export RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(EXPORT QuellarTargets NAMESPACE quellar:: DESTINATION ${QUELLAR_CMAKE_DIR})
configure_package_config_file(cmake/QuellarConfig.cmake.in ${PROJECT_BINARY_DIR}/QuellarConfig.cmake
  INSTALL_DESTINATION ${QUELLAR_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/QuellarConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/QuellarConfig.cmake ${PROJECT_BINARY_DIR}/QuellarConfigVersion.cmake
  DESTINATION ${QUELLAR_CMAKE_DIR})

# pkg-config: one package a target, quellar for quellar::quellar and
# quellar-<name> for quellar::<name>, each requiring the packages of the
# targets its target links, with its own archive and the system libraries it
# needs; quellar-core and quellar-platform, which the others require, carry
# the sanitizers' run-time when the library was built with them. The prefix is found from the file's own place, so that an
# install with --prefix elsewhere finds itself.
file(RELATIVE_PATH QUELLAR_PC_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
function(quellar_pkg_config package library description requires libs)
  set(QUELLAR_PC_NAME ${package})
  set(QUELLAR_PC_DESCRIPTION ${description})
  set(QUELLAR_PC_REQUIRES ${requires})
  set(QUELLAR_PC_LIBS "-l${library} ${libs}")
  configure_file(cmake/quellar.pc.in ${PROJECT_BINARY_DIR}/${package}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${package}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()
set(sanitize "")
if(QUELLAR_SANITIZE)
  set(sanitize "-fsanitize=address,undefined")
endif()
quellar_pkg_config(quellar-core quellar_core "Values, errors and SQL text" "" "${sanitize}")
quellar_pkg_config(quellar-client quellar_client "MySQL and MariaDB client calls" "quellar-core" "-ldl")
quellar_pkg_config(quellar-table quellar_table "dBase table files" "quellar-core" "-pthread")
quellar_pkg_config(quellar-platform quellar_platform "Console, message box, clipboard and locale" "" "${sanitize}")
quellar_pkg_config(quellar-workbook quellar_workbook "Workbook files: sheets saved as .xlsx" "quellar-core" "-lz -pthread")
quellar_pkg_config(quellar-automation quellar_automation "Spreadsheet automation objects and workbooks"
  "quellar-workbook, quellar-platform, quellar-core" "")
quellar_pkg_config(quellar quellar "MySQL and MariaDB access library with DBF, text and spreadsheet export"
  "quellar-client, quellar-table, quellar-automation, quellar-platform, quellar-core" "")
quellar_pkg_config(quellar-import quellar_import "DBF import into MySQL and MariaDB tables"
  "quellar, quellar-table, quellar-client, quellar-core" "")
