# The targets a program links, under the names the installed package gives
# them: quellar::core, quellar::client, quellar::server (the server object and
# the query cursor, one library), quellar::query, quellar::table,
# quellar::import, quellar::platform, quellar::automation, quellar::export,
# and quellar::quellar, which is all of them.
add_library(quellar INTERFACE)
target_link_libraries(quellar INTERFACE quellar_export quellar_import)
add_library(quellar::quellar ALIAS quellar)

set(QUELLAR_LIBRARIES core client server query table import platform automation export)
foreach(name ${QUELLAR_LIBRARIES})
  set_target_properties(quellar_${name} PROPERTIES EXPORT_NAME ${name})
  add_library(quellar::${name} ALIAS quellar_${name})
endforeach()

# A sanitized library needs the sanitizers' run-time in every program that
# links it, installed or not.
if(QUELLAR_SANITIZE)
  target_link_options(quellar_core INTERFACE -fsanitize=address,undefined)
endif()
