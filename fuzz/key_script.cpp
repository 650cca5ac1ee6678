// Key scripts of any content, parsed as `--keys FILE` parses them.
//
// Promises checked: a refused script says why on one line that a terminal
// can show as it is (UTF-8, no control characters); an accepted one holds
// only items the feeder can apply (cells on the text screen, waits and
// mouse positions in their ranges, strokes with a key).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "frontend/key_script.hpp"
#include "fuzz/support/fuzz_support.hpp"
#include "host/utf8.hpp"
#include "platform/text_screen.hpp"

using namespace vessantor;
using namespace vessantor::fuzz;

namespace {

bool IsShowableUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<char32_t> code = DecodeUtf8(text, at);
        if (!code || *code < 0x20 || *code == 0x7F) return false;
    }
    return true;
}

void CheckItem(const ScriptItem& item) {
    switch (item.kind) {
        case ScriptItemKind::Key:
            Check(item.key.ascii != 0 || item.key.scan != 0, "a key item without a key");
            break;
        case ScriptItemKind::MouseMove:
            Check(item.a >= 0 && item.a <= 65535 && item.b >= 0 && item.b <= 65535, "a mouse position out of range");
            break;
        case ScriptItemKind::MouseCell:
            Check(item.a >= 1 && item.a <= kTextColumns && item.b >= 1 && item.b <= kTextRows, "a cell off the screen");
            break;
        case ScriptItemKind::Press:
        case ScriptItemKind::Release:
            Check(item.buttons != 0 && (item.buttons & ~0x07) == 0, "a button item without a button");
            break;
        case ScriptItemKind::Wait:
            Check(item.a >= 0 && item.a <= 1'000'000'000, "a wait out of range");
            break;
    }
    Check(item.line >= 1, "an item without its line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<KeyScript> script = ParseKeyScript(text, error);
    if (!script) {
        Check(!error.empty(), "a refused script without a message");
        Check(error.rfind("line ", 0) == 0, "a message that does not name the line");
        Check(IsShowableUtf8(error), "a message with control characters or bytes that are not UTF-8");
        return 0;
    }
    for (const ScriptItem& item : script->items) CheckItem(item);
    return 0;
}
