# The README and the documents as installed: side by side in the documentation directory,
# where the source tree's links between README.md, docs/ and examples/ would lead nowhere.
# Links into docs/ lead to the documents beside the README, links from the documents up to the
# README and the examples lead to their installed places, the manual page's to where manual
# pages are installed, and links to files that are not installed (the benchmarks) become
# plain text.
function(mora_installed_documents output_dir)
  file(RELATIVE_PATH man_dir ${CMAKE_INSTALL_FULL_DOCDIR} ${CMAKE_INSTALL_FULL_MANDIR}/man1)

  set(readme ${CMAKE_SOURCE_DIR}/README.md)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${readme})
  file(READ ${readme} text)
  string(REPLACE "[docs/mora.1](docs/mora.1)" "[mora.1](${man_dir}/mora.1)" text "${text}")
  string(REGEX REPLACE "\\[docs/([^]]*)\\]\\(docs/" "[\\1](" text "${text}")
  string(REPLACE "](docs/" "](" text "${text}")
  string(REGEX REPLACE "\\[([^]]*)\\]\\(bench/[^)]*\\)" "\\1 (in the source tree)" text
                       "${text}")
  file(WRITE ${output_dir}/README.md "${text}")

  file(GLOB documents ${CMAKE_SOURCE_DIR}/docs/*.md)
  foreach(document ${documents})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${document})
    file(READ ${document} text)
    string(REPLACE "](../README.md" "](README.md" text "${text}")
    string(REPLACE "](../examples/" "](examples/" text "${text}")
    string(REPLACE "](mora.1)" "](${man_dir}/mora.1)" text "${text}")
    get_filename_component(name ${document} NAME)
    file(WRITE ${output_dir}/${name} "${text}")
  endforeach()
endfunction()
