# The example WAV files of the "Samples" folder beside the program. They are made by sox at
# build time, so every file is our own: a tone, a chord, a sweep and a stereo ping-pong, in
# mono and stereo, 16 and 24 bits, 44.1 and 48 kHz.
find_program(SOX_PROGRAM sox)
set(TONVALE_SAMPLES_DIR ${PROJECT_BINARY_DIR}/Samples)

if(NOT SOX_PROGRAM)
    message(WARNING "sox not found: the Samples folder is not made (install the sox package)")
    return()
endif()

set(_samples)
# A sample of the given rate, bits and channels; the remaining arguments are sox's effects.
function(tonvale_sample name rate bits channels)
    set(output ${TONVALE_SAMPLES_DIR}/${name})
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${TONVALE_SAMPLES_DIR}
        COMMAND ${SOX_PROGRAM} -q -n -r ${rate} -b ${bits} -c ${channels} ${output} ${ARGN}
        COMMENT "Making sample ${name}"
        VERBATIM)
    set(_samples ${_samples} ${output} PARENT_SCOPE)
endfunction()

tonvale_sample("Tone A4 440 Hz.wav" 44100 16 1
    synth 2 sine 440 fade 0.05 2 0.05 gain -6)
tonvale_sample("C Major Chord.wav" 48000 24 2
    synth 3 sine 261.63 sine 329.63 sine 392.00 remix 1,3 2,3 fade 0.05 3 0.3 gain -9)
tonvale_sample("Sweep 100 Hz to 8 kHz.wav" 48000 24 1
    synth 3 sine 100-8000 fade 0.05 3 0.05 gain -6)
tonvale_sample("Stereo Ping Pong.wav" 44100 16 2
    synth 2 sine 660 sine 880 tremolo 2 100 fade 0.02 2 0.1 gain -6)

add_custom_target(tonvale_samples ALL DEPENDS ${_samples})
