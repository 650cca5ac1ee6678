#pragma once
// The form behind Draw Fractal: every parameter of the current fractal on
// one screen, then "Draw Fractal now ? (Y/N)".
namespace vessantor {

class FractalEngine;
struct ShellState;
struct Session;

// True when the user answered yes at the end: then every edited value has
// gone to the engine and the screen format is committed. The render style,
// the sphere angles, the invert flag and the save name take effect as they
// are answered, whatever the final answer; everything else only on yes.
// There is no cancel: a field is asked again until its entry is valid.
bool ParameterDialog(Session& session);

// Binds the engine to the chosen resolution and depth (the window of the
// Resolution row, the bits of the Colors row) and puts the resume position
// at the top left, so that the next drawing starts from the beginning.
void CommitScreenFormat(FractalEngine& engine, const ShellState& state);

}  // namespace vessantor
