# Sourced by the smoke tests. `sparse_wav PATH SECONDS` writes a WAV file of that many seconds at
# 96 kHz, stereo, 32 bits: a header, then silence that takes no room on the disk (a hole that
# truncate leaves), for a test in which only the file's length matters.
sparse_wav() {
    local path=$1 seconds=$2 rate=96000 channels=2 bits=32
    local block=$((channels * bits / 8))
    local data=$((seconds * rate * block))
    {
        printf 'RIFF'
        le_bytes $((36 + data)) 4
        printf 'WAVEfmt '
        le_bytes 16 4
        le_bytes 1 2 # plain PCM
        le_bytes "$channels" 2
        le_bytes "$rate" 4
        le_bytes $((rate * block)) 4
        le_bytes "$block" 2
        le_bytes "$bits" 2
        printf 'data'
        le_bytes "$data" 4
    } >"$path"
    truncate -s $((44 + data)) "$path"
}

# The COUNT lowest bytes of the number, the lowest first.
le_bytes() {
    local i
    for ((i = 0; i < $2; i++)); do
        printf "\\$(printf %03o $(($1 >> 8 * i & 255)))"
    done
}
