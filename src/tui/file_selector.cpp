#include "tui/file_selector.hpp"

#include <algorithm>
#include <array>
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
    const std::size_t differing = a ^ b;
    const std::size_t lowest = differing & (~differing + 1);
    return (a & lowest) == 0;
}

}  // namespace

void PickListBuilder::Append(std::string_view name, std::uint16_t number) {
    last_ = list_.insert_after(last_, PickEntry{std::string(name.substr(0, std::min(name.size(), kPickNameLength))), number});
}

void SortEntries(PickList& list) {
    std::vector<std::pair<std::size_t, PickEntry>> entries;
    std::size_t position = 0;
    for (PickEntry& entry : list) entries.emplace_back(position++, std::move(entry));
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        const int order = a.second.name.compare(b.second.name);
        if (order != 0) return order < 0;
        return a.first != b.first && MergeTieBefore(a.first, b.first);
    });
    PickListBuilder sorted;
    for (auto& entry : entries) sorted.Append(entry.second.name, entry.second.number);
    list = sorted.Take();
}

PickList ListSearchResults(const std::function<bool(DosDirEntry&)>& next, std::uint8_t attributes) {
    PickListBuilder builder;
    std::uint32_t number = 1;
    DosDirEntry entry;
    while (next(entry)) {
        if (attributes == dos_attribute::kDirectory && entry.attribute != dos_attribute::kDirectory) continue;
        builder.Append(entry.name, static_cast<std::uint16_t>(number++));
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
    for (std::size_t i = 0; i < typeNames.size(); ++i) builder.Append(typeNames[i], static_cast<std::uint16_t>(i + 1));
    PickList list = builder.Take();
    SortEntries(list);
    return list;
}

void InitChoiceWindow(TextWindow& window) { window.Init(1, 1, 80, 25, 15, 1, "It's Your Choice !", 0, 0); }

namespace {

struct GridPosition {
    int column = 0;
    int row = 0;
    bool operator==(const GridPosition&) const = default;
};

class Picker {
public:
    Picker(TextWindow& window, PickList list) : window_(window) {
        for (PickEntry& entry : list) {
            if (count_ == cells_.size()) break;  // the rest cannot be shown
            cells_[count_++] = std::move(entry);
        }
    }

    PickEntry Run() {
        window_.Open();
        DrawAll();
        PickEntry result = At(highlight_).value_or(PickEntry{});
        if (At(highlight_)) DrawCell(highlight_, kRed);
        for (;;) {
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
            if (c != 0) continue;
            const GridPosition target = Moved(ReadKey(window_.machine()));
            if (target == highlight_ || !At(target)) continue;
            DrawCell(highlight_, window_.backColor());
            highlight_ = target;
            ScrollTo(highlight_.row);
            DrawCell(highlight_, kRed);
            result = *At(highlight_);
        }
        window_.Close();
        return result;
    }

private:
    std::optional<PickEntry> At(GridPosition p) const {
        const auto index = static_cast<std::size_t>(p.row * kGridColumns + p.column);
        if (index >= count_) return std::nullopt;
        return cells_[index];
    }

    GridPosition Moved(std::uint8_t scan) const {
        GridPosition p = highlight_;
        if (scan == key::kUp) p.row = p.row == 0 ? kGridRows - 1 : p.row - 1;
        if (scan == key::kDown) p.row = p.row == kGridRows - 1 ? 0 : p.row + 1;
        if (scan == key::kLeft) p.column = p.column == 0 ? kGridColumns - 1 : p.column - 1;
        if (scan == key::kRight) p.column = p.column == kGridColumns - 1 ? 0 : p.column + 1;
        return p;
    }

    // Keeps the highlighted row among the rows shown.
    void ScrollTo(int row) {
        int top = topRow_;
        if (row < top) top = row;
        if (row >= top + kVisibleRows) top = row - kVisibleRows + 1;
        if (top == topRow_) return;
        topRow_ = top;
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
        if (!entry || p.row < topRow_ || p.row >= topRow_ + kVisibleRows) return;
        window_.SetColors(kWhite, background);
        window_.WriteText(20 * p.column + 2, p.row - topRow_ + 1, entry->name, kWhite);
        window_.SetColors(kWhite, window_.backColor());
    }

    TextWindow& window_;
    std::array<PickEntry, kGridColumns * kGridRows> cells_;
    std::size_t count_ = 0;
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
