#pragma once
// The commands of the Work menu and Change Dir (the pair they save and
// load: shell/picture_pair).

namespace vessantor {

struct Session;

// Differents / Change Dir: a subdirectory (or the parent) from the picker.
void ChangeDirectory(Session& session);
// Work menu, items 1..6.
void ZoomInFile(Session& session);
void LoadPictureFile(Session& session);
void LoadValuesFile(Session& session);
void SaveValuesFile(Session& session);
void ChooseColourMap(Session& session);
void RunColourMapEditor(Session& session);

}  // namespace vessantor
