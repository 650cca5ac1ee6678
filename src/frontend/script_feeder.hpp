#pragma once
// Feeds a key script to the machine as the program asks for input: one item
// at a time, the next one only when the program has taken the last (a key
// read from the buffer, a mouse state read by a whole status call of
// buttons, x and y), so type-ahead never piles up; `wait N` holds the next
// item back for N keyboard or mouse polls.
#include <cstddef>
#include <vector>

#include "frontend/key_script.hpp"
#include "platform/machine.hpp"

namespace vessantor {

class ScriptFeeder {
public:
    explicit ScriptFeeder(KeyScript script);

    // A non-blocking poll of the program (before it reads the state).
    void OnPoll(Machine& machine, PollSource source);
    // A blocking key read found the buffer empty: a wait in progress ends
    // (nothing else can move the program on), mouse items are applied, up to
    // and including the next key. False when the script had no key left.
    bool OnWaitForInput(Machine& machine);

    // Every item fed and taken: the script has nothing more to give.
    bool Finished(const Machine& machine) const;
    // The line of the item fed last (0 before the first).
    int LastLine() const { return lastLine_; }

    // Reads of the mouse that one mouse item stays for.
    static constexpr int kMouseReadsPerItem = 3;

private:
    bool Taken(const Machine& machine) const;
    void FeedNext(Machine& machine);

    std::vector<ScriptItem> items_;
    std::size_t next_ = 0;
    long waitPolls_ = 0;
    int mouseReadsLeft_ = 0;
    int lastLine_ = 0;
};

}  // namespace vessantor
