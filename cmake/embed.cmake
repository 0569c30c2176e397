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
