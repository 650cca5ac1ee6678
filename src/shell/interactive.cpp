#include "shell/interactive.hpp"

#include <cstdio>
#include <cstdlib>

#include "platform/dos.hpp"
#include "platform/keyboard.hpp"
#include "platform/mouse.hpp"
#include "engine/param_file.hpp"
#include "shell/batch_render.hpp"
#include "shell/dispatcher.hpp"
#include "shell/help_texts.hpp"
#include "tui/help_window.hpp"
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

// --draw [NAME]: the values of NAME.VSR (the name part, as a batch render
// takes it) in the screen its record names, or the defaults; then the
// drawing and the picture mode. A record that cannot be loaded leaves the
// main screen with the error box.
void StartInAPicture(Session& session, const std::vector<std::string>& arguments) {
    if (!arguments.empty()) {
        const std::string base = BatchBaseName(arguments.front());
        ShellState& state = session.state();
        state.errorCode = base.empty() ? ErrorCode::DiskError : LoadParams(session.engine(), base + ".VSR");
        if (state.errorCode != ErrorCode::NoError) {
            ShowErrorBox(session);
            return;
        }
        AdoptScreenOfRecord(state, session.engine().params);
    }
    DrawCurrentValues(session);
    ShowErrorBox(session);
}

int RunWith(Program& program, Frontend* frontend) {
    PrepareScreen(program.machine);
    Session session(program, frontend);
    BuildMenuBar(session.menuBar);
    if (frontend != nullptr) {
        frontend->onQuit = [&session] { std::exit(QuitProgram(session)); };
    }
    ShowMainScreen(session);
    if (program.options.drawAtStart) StartInAPicture(session, program.options.arguments);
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
    // Keys the menus of the DOS program leave without effect.
    session.menuBar.HandOver({key::kF1, key::kF5});
    while (!session.quitRequested) {
        const MenuChoice choice = session.menuBar.Run();
        if (choice.handedOver) {
            if (choice.key == key::kF1) ShowHelpWindow(session.machine(), MenuBarHelp());
            if (choice.key == key::kF5) {
                session.menuBar.CloseCurrent();
                DrawCurrentValues(session);
                ShowErrorBox(session);
            }
            continue;
        }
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
