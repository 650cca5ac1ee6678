#pragma once
// The command behind every menu item.
namespace vessantor {

struct Session;

// Runs the command of (menu, item), both counted from 1; pairs without a
// command do nothing. Ends with the error box for whatever code the command
// left. End of Program only sets session.quitRequested: the caller ends the
// program.
void DispatchCommand(Session& session, int menu, int item);

// The Fractales commands that need no dialog.
void ChangeFractal(Session& session);
void DrawToEnd(Session& session);
void LastFractal(Session& session);
// A Resolution or Colors choice: rewrites the Video Mode line only.
void ChooseResolution(Session& session, int item);
void ChooseColourDepth(Session& session, int item);

}  // namespace vessantor
