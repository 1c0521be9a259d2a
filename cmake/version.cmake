# The shell's version, and what --version says of it, for the main build and the fuzz build.
set(MORA_VERSION 0.1.0)

# --version names the libraries built in. RE2 records no version of its own (its pkg-config
# file says 0.0.0), so its Debian package's is taken where there is one.
function(mora_version_definitions source)
  execute_process(COMMAND dpkg-query -W -f=\${Version} libre2-dev
                  OUTPUT_VARIABLE re2_version ERROR_QUIET)
  if(NOT re2_version)
    set(re2_version "(version unknown)")
  endif()
  set_property(SOURCE ${source} APPEND PROPERTY COMPILE_DEFINITIONS
               MORA_VERSION="${MORA_VERSION}" MORA_RE2_VERSION="${re2_version}")
endfunction()
