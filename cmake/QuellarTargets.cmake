# The targets a program links, under the names the installed package gives
# them: quellar::quellar (the server object, the query cursor and the export
# driver, one library, with everything beneath it); the libraries beneath
# it, each usable on its own: quellar::core, quellar::client, quellar::table,
# quellar::workbook, quellar::platform and quellar::automation; and
# quellar::import, which reads table files into the server through
# quellar::quellar.
add_library(quellar::quellar ALIAS quellar)

set(QUELLAR_LIBRARIES core client table workbook platform automation import)
foreach(name ${QUELLAR_LIBRARIES})
  set_target_properties(quellar_${name} PROPERTIES EXPORT_NAME ${name})
  add_library(quellar::${name} ALIAS quellar_${name})
endforeach()

# A sanitized library needs the sanitizers' run-time in every program that
# links it, installed or not; core and platform are the two that every other
# library links.
if(QUELLAR_SANITIZE)
  target_link_options(quellar_core INTERFACE -fsanitize=address,undefined)
  target_link_options(quellar_platform INTERFACE -fsanitize=address,undefined)
endif()
