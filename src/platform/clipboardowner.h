#pragma once

#include <QString>

#include <optional>

namespace velmorin {

// The clipboard of the whole session, set through the window system itself rather than through a
// window of the program: what it holds stays for other programs whatever window has the focus.
class ClipboardOwner {
public:
    virtual ~ClipboardOwner() = default;
    // Replaces what the clipboard holds with this text; false when the window system would not
    // take it.
    virtual bool setText(const QString& text) = 0;
    // The text set last, while the window system still has it from this owner (no other
    // program has taken the clipboard since); nothing otherwise.
    virtual std::optional<QString> heldText() const { return std::nullopt; }
};

}  // namespace velmorin
