# Plays the demo in a real window on a virtual X display (XVFB_RUN, GAME, CONTENT, WORK): the
# game must open its window (it refuses drivers that show nothing, exit code 3), draw the title
# and end cleanly, leaving its first and last frames as pictures. Leak checks are off for this
# run only: the system's display libraries (D-Bus, the GL driver SDL loads and unloads) keep a
# few blocks to the end; the game's own code is leak-checked by every headless test.
file(REMOVE_RECURSE ${WORK})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0
          ${XVFB_RUN} -a -s "-screen 0 1280x800x24"
          ${GAME} --content ${CONTENT} --data-dir ${WORK}/data --frames 90 --screenshot-dir ${WORK}/shots
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the game in a window exited with ${rc}\n${out}${err}")
endif()
foreach(shot first final)
  if(NOT EXISTS ${WORK}/shots/${shot}.png)
    message(FATAL_ERROR "no ${shot}.png from the windowed run\n${out}${err}")
  endif()
  file(SIZE ${WORK}/shots/${shot}.png size)
  if(size LESS 2000)
    message(FATAL_ERROR "${shot}.png is only ${size} bytes: nothing was drawn")
  endif()
endforeach()
if(NOT out MATCHES "ran 90 frames of scene MainMenu")
  message(FATAL_ERROR "the windowed run did not play the title for 90 frames\n${out}${err}")
endif()
