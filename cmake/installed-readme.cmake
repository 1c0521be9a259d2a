# The README and the documents as installed, written into OUTPUT_DIR (README.md, and docs/ with
# the documents). On Windows they keep the source tree's layout (the README beside mora.exe,
# the documents and the manual page in docs/), so the links between them work unchanged. On
# other hosts the README and the documents lie side by side in the documentation directory,
# where the source tree's links between README.md, docs/ and examples/ would lead nowhere:
# links into docs/ lead to the documents beside the README, links from the documents up to
# the README and the examples lead to their installed places, and the manual page's to where
# manual pages are installed. On every host links to files that are not installed (the
# benchmarks) become plain text.
function(mora_installed_documents output_dir)
  file(RELATIVE_PATH man_dir /${MORA_INSTALL_DOCS} /${MORA_INSTALL_MAN1})

  set(readme ${CMAKE_SOURCE_DIR}/README.md)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${readme})
  file(READ ${readme} text)
  if(NOT WIN32)
    string(REPLACE "[docs/mora.1](docs/mora.1)" "[mora.1](${man_dir}/mora.1)" text "${text}")
    string(REGEX REPLACE "\\[docs/([^]]*)\\]\\(docs/" "[\\1](" text "${text}")
    string(REPLACE "](docs/" "](" text "${text}")
  endif()
  string(REGEX REPLACE "\\[([^]]*)\\]\\(bench/[^)]*\\)" "\\1 (in the source tree)" text
                       "${text}")
  file(WRITE ${output_dir}/README.md "${text}")

  file(GLOB documents ${CMAKE_SOURCE_DIR}/docs/*.md)
  foreach(document ${documents})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${document})
    file(READ ${document} text)
    if(NOT WIN32)
      string(REPLACE "](../README.md" "](README.md" text "${text}")
      string(REPLACE "](../examples/" "](examples/" text "${text}")
      string(REPLACE "](mora.1)" "](${man_dir}/mora.1)" text "${text}")
    endif()
    get_filename_component(name ${document} NAME)
    file(WRITE ${output_dir}/docs/${name} "${text}")
  endforeach()
endfunction()
