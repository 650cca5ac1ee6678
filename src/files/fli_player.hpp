#pragma once
// The FLI movie player: shows a 320 x 200 movie on the screen in a loop, one
// frame a tick of the BIOS clock at most, until a key is pressed (the key is
// left for the caller to read).
//
// Movies are outside input. Whatever a file holds, the player reads nothing
// beyond the file or a chunk and writes nothing beyond the picture: a chunk
// whose size is below 6 or reaches past its frame ends that frame (the
// movie goes on with the next), packets that run past a line's end are cut
// there, lines past the picture's last are not drawn, and a chunk whose data
// ends early is drawn as far as it goes.
#include <string>

#include "graphics/palette.hpp"
#include "platform/error_code.hpp"

namespace vessantor {

class GraphicsDevice;

// Plays the movie of that DOS name. NoError after playing; OutOfMemory when
// the chunk cache cannot be had, or a chunk is too large for it (the line
// "Cache zu klein !" then goes to standard output); DiskError when the file
// cannot be opened, its header is short, or the file ends before the frames
// its header counts. `moviePalette` is the palette colour chunks change: it
// keeps what earlier movies left in the entries a movie does not set.
ErrorCode PlayMovie(GraphicsDevice& device, const std::string& name, Palette& moviePalette);

}  // namespace vessantor
