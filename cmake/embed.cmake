# knjiga_embed_texts(<target> <symbol> <files...>)
# Compiles text files (forms, message files) into the target as a table
#   extern const knjiga::EmbeddedText <symbol>[]; extern const std::size_t <symbol>_count;
# Each entry holds the file's base name (without extension) and its bytes,
# exactly as stored in the source tree (UTF-8).
function(knjiga_embed_texts target symbol)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${symbol}_embedded.cpp)
  set(files ${ARGN})
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DSYMBOL=${symbol}
            "-DFILES=${files}" -P ${CMAKE_SOURCE_DIR}/cmake/embed_run.cmake
    DEPENDS ${files} ${CMAKE_SOURCE_DIR}/cmake/embed_run.cmake
    COMMENT "Embedding ${symbol}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()

# knjiga_work_area(<area>)
# The library knjiga_<area> of a work area: every src/<area>/*.cpp, its
# forms src/<area>/forms/*.frm compiled in under the symbol <area>_forms,
# linked with the application frame.
function(knjiga_work_area area)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(knjiga_${area} STATIC ${sources})
  target_include_directories(knjiga_${area} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  file(GLOB forms CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/forms/*.frm)
  list(SORT forms)
  knjiga_embed_texts(knjiga_${area} ${area}_forms ${forms})
  target_link_libraries(knjiga_${area} PUBLIC knjiga_app)
endfunction()
