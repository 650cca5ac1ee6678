#pragma once
// The program's own temporary files (partial saves, the movie's first
// picture): named so that their maker can be told, removed on every orderly
// end, and removed after a kill by the next run that saves in their folder.
//
// A name is ".vessantor-PID-START-XXXXXX": the process id and its start
// time (clock ticks since boot, which tells a later process that got the
// same id apart). Files of that form whose run is gone are leftovers; files
// of a live run are never touched, and nothing of any other name is.
//
// The files that exist right now are also held in a small process-wide table:
// a signal handler or an exit hook reaches nothing else. Only the thread
// that runs the program adds to it and takes from it.
#include <signal.h>

#include <string>

namespace vessantor {

// The mkstemp pattern of a new temporary file in `directory`.
std::string OwnTemporaryPattern(const std::string& directory);

// The table of files to remove when the process ends. A full table only
// means that file is left for the next run's sweep.
void RegisterTemporary(const std::string& path);
void UnregisterTemporary(const std::string& path);
// Unlinks every registered file; safe in a signal handler.
void RemoveRegisteredTemporaries();

// Removes the registered files at std::exit, and makes SIGTERM, SIGHUP,
// SIGINT and SIGQUIT remove them before the process ends by the signal, for
// each of those signals nobody handles yet (a frontend that handles one
// removes them on its own way out).
void InstallTemporaryCleanup();

// While one lives, the ending signals wait on this thread: a file is created
// and registered in one step, so that a handler never finds it made but not
// yet registered. (A signal is taken at the end of a system call, such as
// the one that created the file.) Only the thread that saves takes these
// signals: drawing threads are started with them blocked.
class EndingSignalsBlocked {
public:
    EndingSignalsBlocked();
    ~EndingSignalsBlocked();
    EndingSignalsBlocked(const EndingSignalsBlocked&) = delete;
    EndingSignalsBlocked& operator=(const EndingSignalsBlocked&) = delete;

private:
    sigset_t previous_;
};

// While one lives, an ending signal waits: the few renames that put a pair
// in place finish first, and the signal is raised again at the end.
class EndingSignalsDeferred {
public:
    EndingSignalsDeferred();
    ~EndingSignalsDeferred();
    EndingSignalsDeferred(const EndingSignalsDeferred&) = delete;
    EndingSignalsDeferred& operator=(const EndingSignalsDeferred&) = delete;
};
// For the handlers of ending signals, on any thread: true when the signal
// has to wait (it is noted and raised again later); safe in a handler.
bool DeferEndingSignal(int signal);

// Removes the temporary files in `directory` that runs no longer alive left.
void RemoveDeadRunsTemporaries(const std::string& directory);

// For the sweep and its tests: whether the run that made a file of this
// name is gone; false for any name not of the form above.
bool IsLeftoverOfDeadRun(const std::string& fileName);

}  // namespace vessantor
