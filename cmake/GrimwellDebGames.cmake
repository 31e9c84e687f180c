# Run by CPack on its staged tree before it packs the .deb: the programs
# move from usr/bin to usr/games, where Debian keeps the programs of the
# section games (the desktop entries and the completion find them on PATH),
# stripped as Debian strips programs: their symbols and the compilers'
# .comment and .note sections.
set(staged ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr)
file(GLOB programs ${staged}/bin/*)
file(MAKE_DIRECTORY ${staged}/games)
foreach(program ${programs})
  get_filename_component(name ${program} NAME)
  execute_process(COMMAND ${CPACK_GRIMWELL_STRIP} --remove-section=.comment --remove-section=.note
    ${program} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "strip failed on ${name}")
  endif()
  file(RENAME ${program} ${staged}/games/${name})
endforeach()
file(REMOVE_RECURSE ${staged}/bin)
