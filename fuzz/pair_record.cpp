// The commit record beside a picture pair, which a later run reads and acts
// on: whatever bytes it holds, settling the pair renames nothing but files of
// the pending form onto the names they stand for, ends with the record gone
// when it reports success, and never touches a file of another name.
// Seeds: fuzz/corpus/pair_record (a record naming the pair's two pending
// files by relative paths, one naming a single file, a truncated one).
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "fuzz/support/fuzz_support.hpp"
#include "host/pair_commit.hpp"

using namespace vessantor;
using namespace vessantor::fuzz;

namespace {

bool Holds(const std::string& name, const std::string& text) {
    const Bytes bytes = ReadFile(name);
    return std::string(bytes.begin(), bytes.end()) == text;
}

void Put(const std::string& name, const std::string& text) {
    if (!WriteFile(name, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())))
        Broken("cannot write " + name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchFolder scratch;
    const auto inside = scratch.Enter();
    Put("PIC.PCX", "old picture");
    Put("PIC.VSR", "old values");
    Put(".vessantor-pending-PIC.PCX", "new picture");
    Put(".vessantor-pending-PIC.VSR", "new values");
    Put("victim", "a user's file");
    if (!WriteFile(".vessantor-pair-PIC", std::span(data, size))) Broken("cannot write the record");

    const bool settled = SettlePairForLoading("PIC");
    Check(!settled || !std::filesystem::exists(".vessantor-pair-PIC"), "a settled pair kept its record");
    Check(Holds("victim", "a user's file"), "settling touched a file of another name");
    Check(Holds("PIC.PCX", "old picture") || Holds("PIC.PCX", "new picture"), "the picture is neither old nor new");
    Check(Holds("PIC.VSR", "old values") || Holds("PIC.VSR", "new values"), "the values are neither old nor new");
    return 0;
}
