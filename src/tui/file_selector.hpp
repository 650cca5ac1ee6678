#pragma once
// The list picker: a sorted list of names (files, directories or fractal
// types) shown full screen as a grid of four columns in which the user moves
// a highlight with the cursor keys, takes an entry with Enter or leaves with
// Esc.
#include <cstdint>
#include <forward_list>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.hpp"
#include "platform/machine.hpp"
#include "tui/text_window.hpp"

namespace vessantor {

inline constexpr std::size_t kPickNameLength = 20;

struct PickEntry {
    std::string name;  // at most 20 characters; empty = nothing chosen
    std::uint16_t number = 1;
    // For directory entries, the host's spelling of the name; two entries
    // shown alike (pic.pcx and PIC.PCX both as "PIC.PCX") differ here.
    std::string file = {};

    // The name that opens the chosen entry: `file` where there is one.
    const std::string& FileName() const { return file.empty() ? name : file; }
    bool operator==(const PickEntry&) const = default;
};

using PickList = std::forward_list<PickEntry>;

// Appends at the end of a list being built (names are cut to 20 characters).
class PickListBuilder {
public:
    void Append(std::string_view name, std::uint16_t number, std::string_view file = {});
    PickList Take() { return std::move(list_); }

private:
    PickList list_;
    PickList::iterator last_ = list_.before_begin();
};

// Ascending by name as byte strings (a name that begins another sorts first).
// Equal names (files that differ only in case) come in the byte order of
// their host spelling, then in the order of the program's merge sort (odd
// positions split from even ones, ties taken from the first half); no
// recursion, so a directory of any size sorts.
void SortEntries(PickList& list);

// The entries of a directory search for mask with these attributes, sorted,
// numbered in the order the search delivered them. With attributes 10h only
// entries whose attribute is exactly 10h (plain directories, . and ..) are
// kept.
PickList ListFiles(std::string_view mask, std::uint8_t attributes);
// The same over any source of search results: `next` fills in the next entry
// and returns false at the end.
PickList ListSearchResults(const std::function<bool(DosDirEntry&)>& next, std::uint8_t attributes);
// The fractal type names in catalogue order (name i is type i), sorted.
PickList ListFractalTypes(const std::vector<std::string_view>& typeNames);

// The picker window the program uses ("It's Your Choice !").
void InitChoiceWindow(TextWindow& window);
// Shows the list in `window` (opened and closed here), lets the user pick
// and returns the entry; Esc gives an empty name and number 1. The grid has
// 25 rows, or as many as the entries fill; it shows 23 at a time and scrolls
// when the highlight moves past them. The cursor keys wrap round the grid,
// PgDn and PgUp move the highlight and the view by the 23 rows shown.
PickEntry ChooseEntry(TextWindow& window, PickList list);
// The same in a picker window of its own.
PickEntry ChooseEntry(Machine& machine, PickList list);

}  // namespace vessantor
