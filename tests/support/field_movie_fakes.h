#pragma once
// A scripted in-scene movie player for the tests of the field's movie tiles: it decodes nothing and loads no
// pixels; it publishes a started movie, makes one frame ready each step once the last one was shown, and ends
// after the movie's frame count. It counts the decoder resets the scene build asks for.

namespace kesh::test {

// Decoder resets since the program started.
int field_movie_decoder_resets();

}  // namespace kesh::test
