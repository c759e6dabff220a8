# The window remembers its size and fullscreen between runs, in a real window on a virtual X
# display (XVFB_RUN, GAME, CONTENT, WORK): a run at 900 x 700 leaves that size in Window.cfg and
# the next run opens at it; F11 turns fullscreen on (the next run opens fullscreen, at the
# screen's size) and keeps the windowed size to come back to. Leak checks are off, as for the
# other windowed run.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/f11.script "frames 5\nkey f11\nframes 10\n")

# Runs the game once with extra arguments; its first screenshot lands in ${WORK}/${name}.
function(run name)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0
            ${XVFB_RUN} -a -s "-screen 0 1280x800x24"
            ${GAME} --content ${CONTENT} --data-dir ${WORK}/data --screenshot-dir ${WORK}/${name} ${ARGN}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: the game in a window exited with ${rc}\n${out}${err}")
  endif()
endfunction()

# Width and height of a PNG, from its header.
function(png_size file out)
  file(READ ${file} hex OFFSET 16 LIMIT 8 HEX)
  string(SUBSTRING ${hex} 0 8 w)
  string(SUBSTRING ${hex} 8 8 h)
  math(EXPR w "0x${w}")
  math(EXPR h "0x${h}")
  set(${out} "${w}x${h}" PARENT_SCOPE)
endfunction()

function(expect_state name want)
  file(READ ${WORK}/data/Window.cfg state)
  if(NOT state MATCHES "${want}")
    message(FATAL_ERROR "${name}: Window.cfg holds '${state}', wanted '${want}'")
  endif()
endfunction()

function(expect_first name want)
  png_size(${WORK}/${name}/first.png size)
  if(NOT size STREQUAL want)
    message(FATAL_ERROR "${name}: the first frame is ${size}, wanted ${want}")
  endif()
endfunction()

run(sized --frames 20 --window 900x700)
expect_first(sized 900x700)
expect_state(sized "^-?[0-9]+ -?[0-9]+ 900 700 0\n$")
run(remembered --frames 20)
expect_first(remembered 900x700)
run(to_fullscreen --script ${WORK}/f11.script)
expect_state(to_fullscreen "^-?[0-9]+ -?[0-9]+ 900 700 1\n$")
run(fullscreen_again --frames 20)
expect_first(fullscreen_again 1280x800)
expect_state(fullscreen_again "^-?[0-9]+ -?[0-9]+ 900 700 1\n$")
