#include "shell/interactive.hpp"

#include <cstdio>
#include <cstdlib>

#include "platform/dos.hpp"
#include "platform/keyboard.hpp"
#include "platform/mouse.hpp"
#include "shell/dispatcher.hpp"
#include "shell/main_screen.hpp"
#include "shell/menu_tree.hpp"
#include "shell/session.hpp"
#include "tui/text_output.hpp"

namespace vessantor {

namespace {

constexpr int kExitDone = 0;

// The start-up of the menu program after the steps every run shares.
void PrepareScreen(Machine& machine) {
    InitInputServices(machine);
    InitTextOutput(machine);
    ClearScreen(machine);
}

int RunWith(Program& program, Frontend* frontend) {
    PrepareScreen(program.machine);
    Session session(program, frontend);
    BuildMenuBar(session.menuBar);
    if (frontend != nullptr) {
        frontend->onQuit = [&session] { std::exit(QuitProgram(session)); };
    }
    ShowMainScreen(session);
    const int status = RunMainLoop(session);
    if (frontend != nullptr) frontend->onQuit = nullptr;
    return status;
}

void WriteFarewell() {
    std::fputs("\n\n", stdout);
    std::fwrite(kTitleBanner.data(), 1, kTitleBanner.size(), stdout);
    std::fputs("\nThank You for using !\n", stdout);
    std::fflush(stdout);
}

}  // namespace

int RunInteractive(Program& program, Frontend& frontend) { return RunWith(program, &frontend); }

int RunInteractive(Program& program) { return RunWith(program, nullptr); }

int RunMainLoop(Session& session) {
    while (!session.quitRequested) {
        const MenuChoice choice = session.menuBar.Run();
        if (choice.key == key::kEsc) break;
        if (choice.key != key::kEnter) continue;
        session.menuBar.CloseCurrent();
        DispatchCommand(session, choice.menu, choice.item);
    }
    return QuitProgram(session);
}

int QuitProgram(Session& session) {
    if (session.ended) return kExitDone;
    session.ended = true;
    if (session.frontend != nullptr) session.frontend->Close();
    session.windows.CloseAll();
    Machine& machine = session.machine();
    session.device().SetBiosMode(0x03);
    SetForeground(machine, 7);
    SetBackground(machine, 0);
    ClearScreen(machine);
    WriteFarewell();
    ChangeDirectory(session.state().startDirectory);
    return kExitDone;
}

}  // namespace vessantor
