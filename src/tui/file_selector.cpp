/*
 * Builds, sorts and shows pick lists. The list functions collect names through PickListBuilder,
 * number them before sorting and pass them to SortEntries, so an entry's number still tells its
 * place in the source after the order has changed. ChooseEntry copies the sorted list into a
 * Picker, whose loop turns scan codes into grid positions, accepts only those that hold an entry,
 * scrolls the view after the highlight and redraws. Drawing depends on the top row in force, so
 * the view has to be moved before the new highlight is painted.
 */
#include "tui/file_selector.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/keyboard.hpp"

namespace vessantor {

namespace {

constexpr int kGridColumns = 4;
constexpr int kGridRows = 25;
constexpr int kVisibleRows = 23;  // rows inside the picker window's frame
constexpr std::uint8_t kWhite = 15;
constexpr std::uint8_t kRed = 4;

// The order the program's recursive odd/even merge sort gives equal names:
// at every level the half with the 0 bit (odd 1-based positions) wins, so
// the lowest bit in which two positions differ decides.
bool MergeTieBefore(std::size_t a, std::size_t b) {
    // Positions count from 0 here. For 2 (binary 010) and 4 (100) the differing bits are 110 and
    // the lowest is 010; position 2 has it set, so 4 comes first. Eight equal names end up as 0,
    // 4, 2, 6, 1, 5, 3, 7.
    const std::size_t differing = a ^ b;
    const std::size_t lowest = differing & (~differing + 1);
    return (a & lowest) == 0;
}

}  // namespace

void PickListBuilder::Append(std::string_view name, std::uint16_t number, std::string_view file) {
    // insert_after returns the new node, so last_ stays on the tail and each append takes constant
    // time; a forward_list has no push_back.
    last_ = list_.insert_after(
        last_, PickEntry{std::string(name.substr(0, std::min(name.size(), kPickNameLength))), number, std::string(file)});
}

void SortEntries(PickList& list) {
    std::vector<std::pair<std::size_t, PickEntry>> entries;
    std::size_t position = 0;
    // The strings are moved out of the nodes, so the list holds only emptied entries until the
    // sorted one replaces it at the end.
    for (PickEntry& entry : list) entries.emplace_back(position++, std::move(entry));
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        const int order = a.second.name.compare(b.second.name);
        if (order != 0) return order < 0;
        const int spelling = a.second.file.compare(b.second.file);
        if (spelling != 0) return spelling < 0;
        // The position test keeps the comparison strict. For an entry compared with itself
        // MergeTieBefore would see no differing bit and answer true, which std::sort does not
        // allow.
        return a.first != b.first && MergeTieBefore(a.first, b.first);
    });
    PickListBuilder sorted;
    for (auto& entry : entries) sorted.Append(entry.second.name, entry.second.number, entry.second.file);
    list = sorted.Take();
}

PickList ListSearchResults(const std::function<bool(DosDirEntry&)>& next, std::uint8_t attributes) {
    PickListBuilder builder;
    std::uint32_t number = 1;
    DosDirEntry entry;
    while (next(entry)) {
        // Skipped entries use up no number: the counter advances only for those that are kept.
        if (attributes == dos_attribute::kDirectory && entry.attribute != dos_attribute::kDirectory) continue;
        builder.Append(entry.name, static_cast<std::uint16_t>(number++), entry.hostName);
    }
    PickList list = builder.Take();
    SortEntries(list);
    return list;
}

PickList ListFiles(std::string_view mask, std::uint8_t attributes) {
    DosSearch search;
    bool started = false;
    return ListSearchResults(
        [&](DosDirEntry& entry) {
            // The first call starts the search and later ones continue it. Any error ends the
            // listing, so a mask for which FindFirst fails gives an empty list.
            const std::uint8_t error = started ? search.FindNext() : search.FindFirst(mask, attributes);
            started = true;
            if (error != dos_error::kNone) return false;
            entry = search.entry();
            return true;
        },
        attributes);
}

PickList ListFractalTypes(const std::vector<std::string_view>& typeNames) {
    PickListBuilder builder;
    // Numbers start at 1, so the number of a picked entry leads back to typeNames[number - 1]
    // however the names were sorted.
    for (std::size_t i = 0; i < typeNames.size(); ++i) builder.Append(typeNames[i], static_cast<std::uint16_t>(i + 1));
    PickList list = builder.Take();
    SortEntries(list);
    return list;
}

void InitChoiceWindow(TextWindow& window) {
    // The frame takes one row at the top and one at the bottom of the 25, which leaves the
    // kVisibleRows the picker draws. A window handed to ChooseEntry by a caller needs the same
    // room.
    window.Init({.left = 1, .top = 1, .right = 80, .bottom = 25,
                 .frameColor = 15, .backColor = 1, .title = "It's Your Choice !"});
}

namespace {

struct GridPosition {
    int column = 0;
    int row = 0;
    bool operator==(const GridPosition&) const = default;
};

class Picker {
public:
    Picker(TextWindow& window, PickList list) : window_(window) {
        for (PickEntry& entry : list) cells_.push_back(std::move(entry));
        // Rounds up to whole rows: 101 entries need (101 + 3) / 4 = 26 rows, one more than the
        // usual 25.
        const int filledRows = static_cast<int>((cells_.size() + kGridColumns - 1) / kGridColumns);
        gridRows_ = std::max(kGridRows, filledRows);
    }

    PickEntry Run() {
        window_.Open();
        DrawAll();
        // With an empty list this is the default entry, an empty name with number 1, so Enter then
        // gives the same answer as Esc.
        PickEntry result = At(highlight_).value_or(PickEntry{});
        if (At(highlight_)) DrawCell(highlight_, kRed);
        for (;;) {
            // Esc stands unless a key is read, so exhausted input leaves the picker, while a
            // keyboard that is merely idle is polled again.
            std::uint8_t c = key::kEsc;
            if (KeyAvailable(window_.machine())) {
                c = ReadKey(window_.machine());
            } else if (!InputExhausted(window_.machine())) {
                continue;
            }
            if (c == key::kEnter) break;
            if (c == key::kEsc) {
                result = PickEntry{"", 1};
                break;
            }
            // Only a 0 announces a scan code; other characters have no effect.
            if (c != 0) continue;
            const std::uint8_t scan = ReadKey(window_.machine());
            const GridPosition target = Moved(scan);
            // A move onto an empty cell is refused. With 10 entries, Up from row 0 aims at row 24,
            // index 96 or more, and the highlight stays.
            if (target == highlight_ || !At(target)) continue;
            DrawCell(highlight_, window_.backColor());
            highlight_ = target;
            // The page turn comes first and ScrollTo then corrects the view only if the row is
            // still outside it. Both may redraw every cell in the plain colour, so the red cell is
            // drawn after them.
            if (scan == key::kPageDown || scan == key::kPageUp) TurnPage(scan == key::kPageDown ? 1 : -1);
            ScrollTo(highlight_.row);
            DrawCell(highlight_, kRed);
            result = *At(highlight_);
        }
        window_.Close();
        return result;
    }

private:
    std::optional<PickEntry> At(GridPosition p) const {
        const auto index = static_cast<std::size_t>(p.row) * kGridColumns + static_cast<std::size_t>(p.column);
        if (index >= cells_.size()) return std::nullopt;
        return cells_[index];
    }

    // The last row with an entry in this column (0 when there is none).
    int LastRowOf(int column) const {
        const auto count = static_cast<int>(cells_.size());
        // With 10 entries column 1 ends in row (10 - 1 - 1) / 4 = 2 and column 2 in row 1. The
        // test on count keeps the dividend from going negative.
        return column < count ? (count - 1 - column) / kGridColumns : 0;
    }

    GridPosition Moved(std::uint8_t scan) const {
        GridPosition p = highlight_;
        // The wrap uses the whole grid, including rows without entries; Run decides whether the
        // target can be taken.
        if (scan == key::kUp) p.row = p.row == 0 ? gridRows_ - 1 : p.row - 1;
        if (scan == key::kDown) p.row = p.row == gridRows_ - 1 ? 0 : p.row + 1;
        if (scan == key::kLeft) p.column = p.column == 0 ? kGridColumns - 1 : p.column - 1;
        if (scan == key::kRight) p.column = p.column == kGridColumns - 1 ? 0 : p.column + 1;
        // A page down stops at the column's last entry, a page up at the top.
        if (scan == key::kPageDown) p.row = std::min(p.row + kVisibleRows, std::max(p.row, LastRowOf(p.column)));
        if (scan == key::kPageUp) p.row = std::max(p.row - kVisibleRows, 0);
        return p;
    }

    // The view moves by a page with the highlight, as far as the grid goes.
    void TurnPage(int direction) {
        const int lastTop = std::max(0, gridRows_ - kVisibleRows);
        // The top row stops where the last grid row is the last one shown: a grid of 25 rows has
        // its top at 2 at most, so a page down from 0 moves the view by 2 rows.
        const int top = std::clamp(topRow_ + direction * kVisibleRows, 0, lastTop);
        if (top == topRow_) return;
        topRow_ = top;
        Redraw();
    }

    // Keeps the highlighted row among the rows shown.
    void ScrollTo(int row) {
        int top = topRow_;
        if (row < top) top = row;
        // Moves just far enough: with the top at 0, row 23 is the first one below the view and
        // makes the top 1.
        if (row >= top + kVisibleRows) top = row - kVisibleRows + 1;
        if (top == topRow_) return;
        topRow_ = top;
        Redraw();
    }

    void Redraw() {
        window_.Clear();
        DrawAll();
    }

    void DrawAll() {
        for (int row = topRow_; row < topRow_ + kVisibleRows; ++row)
            for (int column = 0; column < kGridColumns; ++column)
                if (At({column, row})) DrawCell({column, row}, window_.backColor());
    }

    void DrawCell(GridPosition p, std::uint8_t background) {
        const auto entry = At(p);
        // Cells outside the view are skipped, as their row would fall on the frame or beyond the
        // window.
        if (!entry || p.row < topRow_ || p.row >= topRow_ + kVisibleRows) return;
        window_.SetColors(kWhite, background);
        // Columns are 20 cells apart, the most a name can have, so a full-length name ends right
        // before its neighbour and never overwrites it.
        window_.WriteText(20 * p.column + 2, p.row - topRow_ + 1, entry->name, kWhite);
        window_.SetColors(kWhite, window_.backColor());
    }

    TextWindow& window_;
    std::vector<PickEntry> cells_;  // row by row, four to a row
    int gridRows_ = kGridRows;
    GridPosition highlight_;
    int topRow_ = 0;
};

}  // namespace

PickEntry ChooseEntry(TextWindow& window, PickList list) {
    Picker picker(window, std::move(list));
    return picker.Run();
}

PickEntry ChooseEntry(Machine& machine, PickList list) {
    TextWindow window(machine);
    InitChoiceWindow(window);
    return ChooseEntry(window, std::move(list));
}

}  // namespace vessantor
