# The README as installed: beside the documents in the documentation directory, where the
# source tree's links into docs/ would lead nowhere. Links into docs/ lead to the documents
# beside it, the manual page's to where manual pages are installed, and links to files that
# are not installed (the benchmarks) become plain text.
function(mora_installed_readme output)
  set(readme ${CMAKE_SOURCE_DIR}/README.md)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${readme})
  file(READ ${readme} text)
  file(RELATIVE_PATH man_dir ${CMAKE_INSTALL_FULL_DOCDIR} ${CMAKE_INSTALL_FULL_MANDIR}/man1)
  string(REPLACE "[docs/mora.1](docs/mora.1)" "[mora.1](${man_dir}/mora.1)" text "${text}")
  string(REGEX REPLACE "\\[docs/([^]]*)\\]\\(docs/" "[\\1](" text "${text}")
  string(REPLACE "](docs/" "](" text "${text}")
  string(REGEX REPLACE "\\[([^]]*)\\]\\(bench/[^)]*\\)" "\\1 (in the source tree)" text
                       "${text}")
  file(WRITE ${output} "${text}")
endfunction()
