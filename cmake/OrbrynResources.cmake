# Build rules for resource containers (see platform/win/ResourceContainer.h).
include_guard(GLOBAL)

# orbryn_resource_library(TARGET OUTPUT FILE SOURCES PATH...)
# Compiles resource scripts (files, or folders of *.rsrc scripts) with
# rescompile into the container FILE, rebuilt when any file under the
# sources or any file a script reads changes.
function(orbryn_resource_library target)
  cmake_parse_arguments(ARG "" "OUTPUT" "SOURCES" ${ARGN})
  if(NOT ARG_OUTPUT OR NOT ARG_SOURCES)
    message(FATAL_ERROR "orbryn_resource_library(${target}) needs OUTPUT and SOURCES")
  endif()
  set(deps)
  foreach(src IN LISTS ARG_SOURCES)
    if(IS_DIRECTORY "${src}")
      file(GLOB_RECURSE files CONFIGURE_DEPENDS "${src}/*")
      list(APPEND deps ${files})
    else()
      list(APPEND deps "${src}")
    endif()
  endforeach()
  set(depfile "${CMAKE_CURRENT_BINARY_DIR}/${target}.d")
  add_custom_command(
    OUTPUT "${ARG_OUTPUT}"
    COMMAND rescompile -o "${ARG_OUTPUT}" --depfile "${depfile}" ${ARG_SOURCES}
    DEPENDS rescompile ${deps}
    DEPFILE "${depfile}"
    COMMENT "Compiling resources into ${ARG_OUTPUT}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${ARG_OUTPUT}")
endfunction()

# orbryn_embed_resources(TARGET SOURCES PATH...)
# Compiles the resource scripts and embeds the container in TARGET (a shared
# object or program) as the ELF section ".orbryn.rsrc", where the platform's
# module loader finds it (platform/win/WinModule.h). The section holds plain
# bytes, not mapped at run time: it is read from the file, so a data-file
# load finds the resources without running the object's code. One container
# per target.
function(orbryn_embed_resources target)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  get_target_property(embedded ${target} ORBRYN_EMBEDDED_RESOURCES)
  if(embedded)
    message(FATAL_ERROR "${target} already embeds resources")
  endif()
  set(container "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.bin")
  orbryn_resource_library(${target}_resources OUTPUT "${container}" SOURCES ${ARG_SOURCES})
  set(source "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.c")
  file(CONFIGURE OUTPUT "${source}" CONTENT
"/* Generated: the resource container of ${target}, embedded as the section
   .orbryn.rsrc (not allocated at run time; read from the file). */
__asm__(\".pushsection .orbryn.rsrc,\\\"\\\",@progbits\\n\"
        \".incbin \\\"${container}\\\"\\n\"
        \".popsection\\n\");
")
  set_source_files_properties("${source}" PROPERTIES OBJECT_DEPENDS "${container}")
  target_sources(${target} PRIVATE "${source}")
  add_dependencies(${target} ${target}_resources)
  set_target_properties(${target} PROPERTIES ORBRYN_EMBEDDED_RESOURCES ON)
endfunction()
