# The README as installed, beside the documents or above them (MORA_INSTALL_README,
# MORA_INSTALL_DOCS, MORA_INSTALL_MAN1). Installed beside them, the source tree's links into
# docs/ would lead nowhere: they lead to the documents beside it, and the manual page's to
# where manual pages are installed. Links to files that are not installed (the benchmarks)
# become plain text.
function(mora_installed_readme output)
  set(readme ${CMAKE_SOURCE_DIR}/README.md)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${readme})
  file(READ ${readme} text)
  if(MORA_INSTALL_DOCS STREQUAL MORA_INSTALL_README)
    file(RELATIVE_PATH man_dir /${MORA_INSTALL_DOCS} /${MORA_INSTALL_MAN1})
    string(REPLACE "[docs/mora.1](docs/mora.1)" "[mora.1](${man_dir}/mora.1)" text "${text}")
    string(REGEX REPLACE "\\[docs/([^]]*)\\]\\(docs/" "[\\1](" text "${text}")
    string(REPLACE "](docs/" "](" text "${text}")
  endif()
  string(REGEX REPLACE "\\[([^]]*)\\]\\(bench/[^)]*\\)" "\\1 (in the source tree)" text
                       "${text}")
  file(WRITE ${output} "${text}")
endfunction()
