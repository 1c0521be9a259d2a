# Builds docs/commands.md into a target, for Get-Help: a source file generated from the
# document at build time, generated again whenever the document changes.
set(MORA_EMBED_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)

function(mora_embed_commands_reference target)
  set(document ${MORA_EMBED_ROOT}/docs/commands.md)
  set(script ${MORA_EMBED_ROOT}/cmake/embed-text.cmake)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/generated/commands_reference_text.cpp)
  add_custom_command(
    OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${document} -DOUTPUT=${source}
            -DFUNCTION=commandsReferenceText -DHEADER=core/runtime/lib/commands_reference.h
            -P ${script}
    DEPENDS ${document} ${script}
    COMMENT "Embedding docs/commands.md"
    VERBATIM)
  target_sources(${target} PRIVATE ${source})
endfunction()
